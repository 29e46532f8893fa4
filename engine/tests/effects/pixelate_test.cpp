#include <gtest/gtest.h>

#include <vector>

#include "pixels.hpp"
#include "vellora/engine/effects/effects.hpp"

namespace vellora::engine {
namespace {

using testing::pixelAt;
using testing::Rgba;

// Each pixel's colour names where it came from: red = x, green = y.
Raster coordinatePicture(int width, int height) {
    Raster raster(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            testing::setPixel(raster, x, y, {std::uint8_t(x), std::uint8_t(y), 7, 255});
        }
    }
    return raster;
}

struct PixelateCase {
    const char* name;
    int width, height;
    double block;
    // Source column of each output column, source row of each output row.
    std::vector<int> columns, rows;
};

class PixelateTest : public ::testing::TestWithParam<PixelateCase> {};

TEST_P(PixelateTest, SamplesNearestNeighbourDownAndUp) {
    const PixelateCase& c = GetParam();
    Raster area = coordinatePicture(c.width, c.height);
    applyEffect(area, {.method = "pixelate", .radius = c.block});
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            EXPECT_EQ(pixelAt(area, x, y), (Rgba{std::uint8_t(c.columns[x]), std::uint8_t(c.rows[y]), 7, 255}))
                << "at " << x << ", " << y;
        }
    }
}

// Block 3 on 10 x 7: 3 columns sampled at floor(i * 10 / 3) = 0, 3, 6 and
// spread back at floor(i * 3 / 10) = 0 0 0 0 1 1 1 2 2 2; 2 rows sampled at
// 0, 3 and spread back at floor(j * 2 / 7) = 0 0 0 0 1 1 1.
// Block 2.9 counts as 2: rows sampled at 0, 2, 4, spread 0 0 0 1 1 2 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, PixelateTest,
    ::testing::Values(
        PixelateCase{"uneven_blocks", 10, 7, 3, {0, 0, 0, 0, 3, 3, 3, 6, 6, 6}, {0, 0, 0, 0, 3, 3, 3}},
        PixelateCase{"fractional_block", 10, 7, 2.9, {0, 0, 2, 2, 4, 4, 6, 6, 8, 8}, {0, 0, 0, 2, 2, 4, 4}},
        PixelateCase{"block_larger_than_area", 5, 4, 10, {0, 0, 0, 0, 0}, {0, 0, 0, 0}},
        PixelateCase{"block_of_one", 4, 2, 1, {0, 1, 2, 3}, {0, 1}},
        PixelateCase{"block_below_one", 4, 2, 0.4, {0, 1, 2, 3}, {0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vellora::engine
