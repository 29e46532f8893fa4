#include <gtest/gtest.h>

#include <string>

#include "pixels.hpp"
#include "vellora/engine/effects/effects.hpp"

namespace vellora::engine {
namespace {

using testing::pixelAt;
using testing::Rgba;

// A 5 x 5 square of `ink` at (2, 2) on a 9 x 9 white area: its ring of 16
// pixels is the outline, the 3 x 3 inside it the interior.
Raster squareOnWhite(Rgba ink) {
    Raster area = testing::filledRaster(9, 9, testing::kWhite);
    testing::fillRect(area, 2, 2, 5, 5, ink);
    return area;
}

enum class Place { Background, Outline, Interior };

Place placeOf(int x, int y) {
    if (x < 2 || x > 6 || y < 2 || y > 6) return Place::Background;
    if (x == 2 || x == 6 || y == 2 || y == 6) return Place::Outline;
    return Place::Interior;
}

struct OutlineCase {
    const char* name;
    Rgba ink;
    EffectParams params;
    Rgba outline, interior;
};

class InnerOutlineTest : public ::testing::TestWithParam<OutlineCase> {};

TEST_P(InnerOutlineTest, ShadesOutlineAndInterior) {
    const OutlineCase& c = GetParam();
    Raster area = squareOnWhite(c.ink);
    EffectParams params = c.params;
    params.method = "inner-outline";
    applyEffect(area, params);
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            const Place place = placeOf(x, y);
            const Rgba expected = place == Place::Background ? testing::kWhite
                                  : place == Place::Outline  ? c.outline
                                                             : c.interior;
            EXPECT_EQ(pixelAt(area, x, y), expected) << "at " << x << ", " << y;
        }
    }
}

// k = 0.9: 255 - max(0, 255 - 255 * 0.9) = 229.5, stored as 230 (half to even).
INSTANTIATE_TEST_SUITE_P(
    Cases, InnerOutlineTest,
    ::testing::Values(
        OutlineCase{"grey_interior", testing::kBlack, {.factor = 0.9}, {0, 0, 0, 255}, {230, 230, 230, 255}},
        OutlineCase{"outlines_only", testing::kBlack, {.factor = 1.0}, {0, 0, 0, 255}, {255, 255, 255, 255}},
        OutlineCase{"retain_colors_red",
                    {255, 0, 0, 255},
                    {.factor = 0.9, .retainColors = true},
                    {255, 0, 0, 255},
                    {255, 230, 230, 255}},
        // Red's luminance (76.245) is below the threshold: black and grey.
        OutlineCase{"red_without_retain", {255, 0, 0, 255}, {.factor = 0.9}, {0, 0, 0, 255}, {230, 230, 230, 255}},
        // Alpha is never eroded: it comes from the area.
        OutlineCase{"alpha_kept", {0, 0, 0, 100}, {.factor = 0.5}, {0, 0, 0, 100}, {128, 128, 128, 100}},
        // Lightening only: 255 - (255 - c)(1 - k).
        OutlineCase{"no_outline_full", testing::kBlack, {.factor = 1.0, .drawOutline = false}, testing::kWhite,
                    testing::kWhite},
        OutlineCase{"no_outline_half",
                    {0, 100, 101, 255},
                    {.factor = 0.5, .drawOutline = false},
                    // 127.5 -> 128, 177.5 -> 178, 178
                    {128, 178, 178, 255},
                    {128, 178, 178, 255}}),
    [](const auto& info) { return std::string(info.param.name); });

// Content is strictly below balance x 255: with balance 0.6 the threshold is
// 153, so 152 is content and 153 is not.
TEST(InnerOutline, ThresholdIsStrict) {
    Raster area = testing::filledRaster(3, 1, testing::kWhite);
    testing::setPixel(area, 0, 0, {152, 153, 255, 255});
    applyEffect(area, {.method = "inner-outline", .factor = 0.9, .balance = 0.6, .retainColors = true});
    EXPECT_EQ(pixelAt(area, 0, 0), (Rgba{0, 255, 255, 255}));
}

// Erosion looks only at neighbours inside the area: an area full of ink has
// no outline along its own edges.
TEST(InnerOutline, AreaEdgeIsNotAnOutline) {
    Raster area = testing::filledRaster(4, 3, testing::kBlack);
    applyEffect(area, {.method = "inner-outline", .factor = 0.9});
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) EXPECT_EQ(pixelAt(area, x, y), (Rgba{230, 230, 230, 255}));
    }
}

}  // namespace
}  // namespace vellora::engine
