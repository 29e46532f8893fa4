/*
 * Checks how a fractional rectangle is clamped to a raster and how applyToRegion uses that clamp.
 * A parameterised suite runs each ClampCase through clampRegion on a 10 x 8 source. Two further
 * tests send every method an empty rectangle, and send cutout and pixelate a region that runs past
 * the far edges, checking that the source stays unmodified.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "pixels.hpp"
#include "vellora/engine/effects/effect_processor.hpp"
#include "vellora/engine/effects/region.hpp"

namespace vellora::engine {
namespace {

using testing::pixelAt;
using testing::Rgba;

// One row of the table: the rectangle given to clampRegion and the region it must yield; name
// becomes the test's suffix.
struct ClampCase {
    const char* name;
    double x, y, width, height;
    PixelRegion expected;
};

class ClampRegionTest : public ::testing::TestWithParam<ClampCase> {};

TEST_P(ClampRegionTest, FloorsTheCornerAndLimitsTheSize) {
    const ClampCase& c = GetParam();
    const Raster source(10, 8);
    const PixelRegion region = clampRegion(source, c.x, c.y, c.width, c.height);
    EXPECT_EQ(region.x, c.expected.x);
    EXPECT_EQ(region.y, c.expected.y);
    EXPECT_EQ(region.width, c.expected.width);
    EXPECT_EQ(region.height, c.expected.height);
    EXPECT_EQ(region.empty(), c.expected.empty());
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Per these cases the corner is floored and the size is rounded up on its own, not from the far
// edge: 2.7 and 3.1 give x 2 and width 4, while height 2.0 stays 2. Sizes are then cut at the 10 x
// 8 edges (x 8 leaves 2 columns), and negative or NaN values become 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClampRegionTest,
    ::testing::Values(ClampCase{"inside", 2, 1, 3, 4, {2, 1, 3, 4}},
                      ClampCase{"fractional", 2.7, 1.2, 3.1, 2.0, {2, 1, 4, 2}},
                      // The size is not shortened by the part left of the source.
                      ClampCase{"negative_corner", -3, -1.5, 5, 4, {0, 0, 5, 4}},
                      ClampCase{"past_far_edges", 8, 6, 5, 5, {8, 6, 2, 2}},
                      ClampCase{"whole_source", 0, 0, 10, 8, {0, 0, 10, 8}},
                      ClampCase{"right_of_source", 12, 0, 3, 3, {10, 0, 0, 3}},
                      ClampCase{"zero_size", 1, 1, 0, 0, {1, 1, 0, 0}},
                      ClampCase{"negative_size", 1, 1, -4, 2, {1, 1, 0, 2}},
                      ClampCase{"not_a_number", kNaN, 2, kNaN, 3, {0, 2, 0, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every method returns an empty raster for an empty rectangle, not an error.
TEST(ApplyToRegion, EmptyRectangleGivesAnEmptyRaster) {
    const Raster source(6, 6, 255);
    EffectProcessor processor;
    // x = 7 lies past the 6-pixel width, so the clamped width is 0; each method must still return
    // a 0 x 0 raster with no pixels.
    for (const char* method : {"blur", "pixelate", "inner-outline", "add-text", "cutout"}) {
        EffectParams params{.method = method, .radius = 3, .text = "Hi", .fontSize = 10};
        const Raster result = processor.applyToRegion(source, 7, 2, 3, 3, params);
        EXPECT_EQ(result.width, 0) << method;
        EXPECT_EQ(result.height, 0) << method;
        EXPECT_TRUE(result.pixels.empty()) << method;
    }
}

// The result has the clamped size and holds the region's processed pixels;
// the source stays as it was.
TEST(ApplyToRegion, ProcessesACopyOfTheClampedRegion) {
    // Each pixel encodes its position as red = 10 x and green = 10 y, so a wrong offset in the
    // result shows in the values.
    Raster source(8, 6);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            testing::setPixel(source, x, y, {std::uint8_t(x * 10), std::uint8_t(y * 10), 0, 255});
        }
    }
    const Raster before = source;
    EffectProcessor processor;

    // The corner (4.5, 2.5) floors to (4, 2), and the size of 10 is cut to 8 - 4 = 4 columns and 6
    // - 2 = 4 rows; cutout returns those pixels unchanged.
    const Raster copy = processor.applyToRegion(source, 4.5, 2.5, 10, 10, {.method = "cutout"});
    ASSERT_EQ(copy.width, 4);
    ASSERT_EQ(copy.height, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) EXPECT_EQ(pixelAt(copy, x, y), pixelAt(source, 4 + x, 2 + y));
    }

    // One block of 4: every pixel takes the region's top-left colour.
    const Raster blocks = processor.applyToRegion(source, 4.5, 2.5, 10, 10, {.method = "pixelate", .radius = 4});
    // The region's top-left is source pixel (4, 2), whose colour is (40, 20, 0, 255).
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) EXPECT_EQ(pixelAt(blocks, x, y), (Rgba{40, 20, 0, 255}));
    }
    EXPECT_EQ(source.pixels, before.pixels);
}

}  // namespace
}  // namespace vellora::engine
