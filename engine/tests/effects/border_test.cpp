#include <gtest/gtest.h>

#include "pixels.hpp"
#include "vellora/engine/effects/effects.hpp"

namespace vellora::engine {
namespace {

using testing::pixelAt;
using testing::Rgba;

// On the area image itself only the inner pixel of the 2-pixel stroke is
// inside: a 1-pixel frame of half-transparent black over white, 127.5 -> 128.
TEST(Border, OnTheAreaImageOnlyTheInnerHalfRemains) {
    Raster area = testing::filledRaster(6, 5, testing::kWhite);
    strokeEffectBorder(area, 0, 0, 6, 5);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 6; ++x) {
            const bool frame = x == 0 || y == 0 || x == 5 || y == 4;
            EXPECT_EQ(pixelAt(area, x, y), frame ? (Rgba{128, 128, 128, 255}) : testing::kWhite)
                << "at " << x << ", " << y;
        }
    }
}

// On a transparent overlay the stroke shows at full width, centred on the
// rectangle's edge: one pixel outside and one inside, each painted once.
TEST(Border, OnAnOverlayTheStrokeStraddlesTheEdge) {
    Raster overlay(10, 10);
    strokeEffectBorder(overlay, 2, 3, 5, 4);
    const Rgba stroke{0, 0, 0, 128};
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            const bool outer = x >= 1 && x <= 7 && y >= 2 && y <= 7;
            const bool hole = x >= 3 && x <= 5 && y >= 4 && y <= 5;
            EXPECT_EQ(pixelAt(overlay, x, y), outer && !hole ? stroke : testing::kTransparent)
                << "at " << x << ", " << y;
        }
    }
}

// Composited, not painted: what lies below shows through in proportion.
TEST(Border, CompositesOverTheColourBelow) {
    Raster target = testing::filledRaster(3, 3, {200, 100, 0, 255});
    testing::setPixel(target, 1, 1, {200, 100, 0, 101});
    strokeEffectBorder(target, 0, 0, 1, 1);  // covers (-1..1) x (-1..1): 4 pixels
    EXPECT_EQ(pixelAt(target, 0, 0), (Rgba{100, 50, 0, 255}));
    // alpha 127.5 + 101 / 2 = 178; red 200 x 50.5 / 178 = 56.7, green 28.4
    EXPECT_EQ(pixelAt(target, 1, 1), (Rgba{57, 28, 0, 178}));
    EXPECT_EQ(pixelAt(target, 2, 2), (Rgba{200, 100, 0, 255}));
}

TEST(Border, RectangleOutsideTheTargetIsClipped) {
    Raster target(4, 4, 255);
    const Raster before = target;
    strokeEffectBorder(target, 10, 10, 5, 5);
    strokeEffectBorder(target, -20, 0, 5, 5);
    strokeEffectBorder(target, 0, 0, 0, 3);
    EXPECT_EQ(target.pixels, before.pixels);
}

}  // namespace
}  // namespace vellora::engine
