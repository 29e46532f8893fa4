// Toner saving. Every stored value follows the same arithmetic in double
// precision and the same rounding (channel.hpp), so results are exact to the
// pixel: for k = 0.9 a shape's interior is 255 - (255 - 229.5) = 229.5, which
// rounds to 230.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "channel.hpp"
#include "parallel.hpp"
#include "vellora/engine/effects/cpu_effects.hpp"

namespace vellora::engine {

namespace {

using effects_detail::forEachBand;
using effects_detail::storeChannel;

using ByteTable = std::array<std::uint8_t, 256>;

// Applies a per-value table to red, green and blue; alpha is kept.
void mapColours(Raster& raster, const ByteTable& table) {
    forEachBand(raster.height, raster.stride(), [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            std::uint8_t* p = raster.row(y);
            for (int x = 0; x < raster.width; ++x, p += 4) {
                p[0] = table[p[0]];
                p[1] = table[p[1]];
                p[2] = table[p[2]];
            }
        }
    });
}

// The content mask M: 255 where a channel (or, without retainColors, the
// luminance) is strictly below the threshold, else 0. Its alpha byte is 255
// so that erosion can run over whole pixels.
std::vector<std::uint8_t> contentMask(const Raster& raster, double threshold, bool retainColors) {
    std::vector<std::uint8_t> mask(raster.pixels.size());
    ByteTable channelIsContent{};
    std::array<double, 256> red{}, green{}, blue{};
    for (int v = 0; v < 256; ++v) {
        channelIsContent[v] = v < threshold ? 255 : 0;
        red[v] = 0.299 * v;
        green[v] = 0.587 * v;
        blue[v] = 0.114 * v;
    }
    forEachBand(raster.height, raster.stride(), [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            const std::uint8_t* p = raster.row(y);
            std::uint8_t* m = mask.data() + y * raster.stride();
            for (int x = 0; x < raster.width; ++x, p += 4, m += 4) {
                if (retainColors) {
                    m[0] = channelIsContent[p[0]];
                    m[1] = channelIsContent[p[1]];
                    m[2] = channelIsContent[p[2]];
                } else {
                    const double luminance = red[p[0]] + green[p[1]] + blue[p[2]];
                    m[0] = m[1] = m[2] = luminance < threshold ? 255 : 0;
                }
                m[3] = 255;
            }
        }
    });
    return mask;
}

// Minimum over rows y-1..y+1 (those inside the image) into `out`.
void minOfRows(const std::vector<std::uint8_t>& mask, std::size_t stride, int y, int height, std::uint8_t* out) {
    const std::uint8_t* centre = mask.data() + y * stride;
    const std::uint8_t* above = y > 0 ? centre - stride : centre;
    const std::uint8_t* below = y + 1 < height ? centre + stride : centre;
    for (std::size_t i = 0; i < stride; ++i) out[i] = std::min({above[i], centre[i], below[i]});
}

// Minimum over each pixel and its left and right neighbours (those inside
// the row), channel by channel.
void minAcross(const std::uint8_t* in, std::size_t stride, std::uint8_t* out) {
    if (stride == 4) {
        std::copy(in, in + 4, out);
        return;
    }
    for (std::size_t c = 0; c < 4; ++c) {
        out[c] = std::min(in[c], in[4 + c]);
        out[stride - 4 + c] = std::min(in[stride - 8 + c], in[stride - 4 + c]);
    }
    for (std::size_t i = 4; i + 4 < stride; ++i) out[i] = std::min({in[i - 4], in[i], in[i + 4]});
}

}  // namespace

void reduceInk(Raster& raster, double factor) {
    ByteTable table;
    for (int c = 0; c < 256; ++c) table[c] = storeChannel(255 - (255 - c) * (1 - factor));
    mapColours(raster, table);
}

void outlineInk(Raster& raster, double factor, double balance, bool retainColors) {
    if (raster.width <= 0 || raster.height <= 0) return;
    const std::vector<std::uint8_t> mask = contentMask(raster, 255 * balance, retainColors);

    // M and its erosion E are each 0 or 255, and E <= M (the neighbourhood
    // includes the pixel), so 255 - max(0, M - E k) takes one of three values.
    auto outcome = [factor](double m, double e) { return storeChannel(255 - std::max(0.0, m - e * factor)); };
    const std::uint8_t background = outcome(0, 0);
    const std::uint8_t edge = outcome(255, 0);
    const std::uint8_t interior = outcome(255, 255);

    // Colour bytes take the shade; alpha bytes (0 here) keep the area's alpha.
    const std::size_t stride = raster.stride();
    std::vector<std::uint8_t> colourBytes(stride);
    for (std::size_t i = 0; i < stride; ++i) colourBytes[i] = i % 4 == 3 ? 0 : 255;

    forEachBand(raster.height, stride * 2, [&](int begin, int end) {
        std::vector<std::uint8_t> rowsMin(stride), eroded(stride);
        for (int y = begin; y < end; ++y) {
            minOfRows(mask, stride, y, raster.height, rowsMin.data());
            minAcross(rowsMin.data(), stride, eroded.data());
            const std::uint8_t* m = mask.data() + y * stride;
            std::uint8_t* out = raster.row(y);
            // All of M, E and the lane masks are 0 or 255: select bitwise.
            for (std::size_t i = 0; i < stride; ++i) {
                const int e = eroded[i];
                const int shade = (m[i] & ((e & interior) | (~e & edge))) | (~m[i] & background);
                out[i] = static_cast<std::uint8_t>((colourBytes[i] & shade) | (~colourBytes[i] & out[i]));
            }
        }
    });
}

}  // namespace vellora::engine
