#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "pixels.hpp"
#include "vellora/engine/effects/cpu_effects.hpp"
#include "vellora/engine/effects/effects.hpp"

namespace vellora::engine {
namespace {

using testing::pixelAt;
using testing::Rgba;

// A reproducible picture: random pixels (alpha fixed or random) with a few
// hard-edged shapes, so both noise and edges are blurred.
Raster testPicture(int width, int height, bool opaque, unsigned seed) {
    Raster raster(width, height);
    std::uint32_t state = seed;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<std::uint8_t>(state >> 24);
    };
    for (std::size_t i = 0; i < raster.pixels.size(); ++i) {
        raster.pixels[i] = (i % 4 == 3 && opaque) ? 255 : next();
    }
    testing::fillRect(raster, width / 4, height / 4, width / 3, height / 5, {0, 0, 0, 255});
    testing::fillRect(raster, width / 2, height / 2, width / 5, height / 3, {250, 20, 60, 255});
    return raster;
}

// Blur by direct convolution with the sampled Gaussian, in double precision,
// pixels outside the raster transparent: the definition the fast filter is
// checked against.
Raster exactGaussian(const Raster& source, double deviation) {
    const int width = source.width, height = source.height;
    const int reach = static_cast<int>(std::ceil(10 * deviation)) + 1;
    std::vector<double> weights(2 * reach + 1);
    double sum = 0;
    for (int d = -reach; d <= reach; ++d) sum += weights[d + reach] = std::exp(-0.5 * d * d / (deviation * deviation));
    for (double& w : weights) w /= sum;

    std::vector<double> premultiplied(source.pixels.size()), across(source.pixels.size()), both(source.pixels.size());
    for (std::size_t i = 0; i < source.pixels.size(); i += 4) {
        const double alpha = source.pixels[i + 3] / 255.0;
        for (int c = 0; c < 3; ++c) premultiplied[i + c] = source.pixels[i + c] * alpha;
        premultiplied[i + 3] = source.pixels[i + 3];
    }
    auto at = [width](int x, int y, int c) { return (static_cast<std::size_t>(y) * width + x) * 4 + c; };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 4; ++c) {
                double total = 0;
                for (int d = std::max(-reach, -x); d <= std::min(reach, width - 1 - x); ++d) {
                    total += weights[d + reach] * premultiplied[at(x + d, y, c)];
                }
                across[at(x, y, c)] = total;
            }
        }
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 4; ++c) {
                double total = 0;
                for (int d = std::max(-reach, -y); d <= std::min(reach, height - 1 - y); ++d) {
                    total += weights[d + reach] * across[at(x, y + d, c)];
                }
                both[at(x, y, c)] = total;
            }
        }
    }
    Raster result(width, height);
    for (std::size_t i = 0; i < both.size(); i += 4) {
        const double alpha = both[i + 3];
        result.pixels[i + 3] = static_cast<std::uint8_t>(std::lround(std::clamp(alpha, 0.0, 255.0)));
        for (int c = 0; c < 3; ++c) {
            const double straight = alpha > 0 ? both[i + c] * 255 / alpha : 0;
            result.pixels[i + c] = static_cast<std::uint8_t>(std::lround(std::clamp(straight, 0.0, 255.0)));
        }
    }
    return result;
}

struct BlurCase {
    const char* name;
    int width, height;
    double deviation;
    bool opaque;
};

class BlurAgainstExactGaussian : public ::testing::TestWithParam<BlurCase> {};

// Every channel within one level of the exact result. Colours are compared
// where the blurred alpha is at least 32: below that, turning premultiplied
// values back into straight colour magnifies any difference.
TEST_P(BlurAgainstExactGaussian, MatchesWithinOneLevel) {
    const BlurCase& c = GetParam();
    const Raster source = testPicture(c.width, c.height, c.opaque, 7);
    const Raster expected = exactGaussian(source, c.deviation);
    Raster blurred = source;
    applyEffect(blurred, {.method = "blur", .radius = c.deviation});

    int worstAlpha = 0, worstColour = 0;
    for (std::size_t i = 0; i < blurred.pixels.size(); i += 4) {
        worstAlpha = std::max(worstAlpha, std::abs(blurred.pixels[i + 3] - expected.pixels[i + 3]));
        if (expected.pixels[i + 3] < 32) continue;
        for (int ch = 0; ch < 3; ++ch) {
            worstColour = std::max(worstColour, std::abs(blurred.pixels[i + ch] - expected.pixels[i + ch]));
        }
    }
    EXPECT_LE(worstAlpha, 1);
    EXPECT_LE(worstColour, 1);
}

INSTANTIATE_TEST_SUITE_P(Deviations, BlurAgainstExactGaussian,
                         ::testing::Values(BlurCase{"below_half_pixel", 40, 30, 0.3, true},
                                           BlurCase{"one_pixel", 40, 30, 1.0, true},
                                           BlurCase{"small", 64, 48, 2.5, true},
                                           BlurCase{"medium", 64, 48, 7, true},
                                           BlurCase{"translucent", 64, 48, 4, false},
                                           BlurCase{"larger_than_area", 90, 70, 60, true},
                                           BlurCase{"single_column", 1, 50, 3, true},
                                           BlurCase{"single_row", 50, 1, 0.8, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The blurred edge fades to transparent; the middle of a large opaque area
// stays opaque and keeps its colour.
TEST(Blur, EdgesFadeTowardsTransparency) {
    Raster area = testing::filledRaster(200, 100, {30, 60, 90, 255});
    applyEffect(area, {.method = "blur", .radius = 5});
    EXPECT_EQ(pixelAt(area, 100, 50), (Rgba{30, 60, 90, 255}));
    // On an edge only the inner half of the kernel (plus half its centre
    // tap) lands on the area; in a corner, that share squared.
    const double halfMass = 0.5 + 0.5 / (5 * std::sqrt(2 * M_PI));
    EXPECT_NEAR(pixelAt(area, 100, 0).a, 255 * halfMass, 1);
    EXPECT_NEAR(pixelAt(area, 0, 0).a, 255 * halfMass * halfMass, 1);
    EXPECT_EQ(pixelAt(area, 0, 0).r, 30);
}

TEST(Blur, NoDeviationLeavesTheAreaUnchanged) {
    const Raster source = testPicture(20, 10, false, 3);
    for (double deviation : {0.0, -2.0, std::nan("")}) {
        Raster area = source;
        gaussianBlur(area, deviation);
        EXPECT_EQ(area.pixels, source.pixels) << deviation;
    }
}

// Strips of columns and bands of rows must join without seams: a raster
// wider and taller than one strip gives the same result as the reference.
TEST(Blur, WideAreaHasNoSeams) {
    const Raster source = testPicture(301, 37, true, 11);
    const Raster expected = exactGaussian(source, 3);
    Raster blurred = source;
    gaussianBlur(blurred, 3);
    int worst = 0;
    for (std::size_t i = 0; i < blurred.pixels.size(); ++i) {
        if (expected.pixels[i - i % 4 + 3] < 32) continue;
        worst = std::max(worst, std::abs(blurred.pixels[i] - expected.pixels[i]));
    }
    EXPECT_LE(worst, 1);
}

}  // namespace
}  // namespace vellora::engine
