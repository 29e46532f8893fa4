#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "parallel.hpp"
#include "vellora/engine/effects/cpu_effects.hpp"

namespace vellora::engine {

namespace {

// Nearest-neighbour resize from `from` to `to` pixels: output i takes input
// floor(i * from / to).
std::vector<int> nearestSamples(int from, int to) {
    std::vector<int> samples(to);
    for (int i = 0; i < to; ++i) samples[i] = static_cast<int>(static_cast<long long>(i) * from / to);
    return samples;
}

int blockCount(int size, int block) { return std::max(1, size / block); }

}  // namespace

void pixelate(Raster& raster, double blockSize) {
    const int width = raster.width;
    const int height = raster.height;
    if (width <= 0 || height <= 0) return;
    const double floored = std::floor(blockSize);
    const int block = floored >= 1 ? static_cast<int>(std::min(floored, 1e9)) : 1;
    const int smallWidth = blockCount(width, block);
    const int smallHeight = blockCount(height, block);
    if (smallWidth == width && smallHeight == height) return;  // both resizes are the identity

    // Down to the small image, then back up: output pixel (i, j) is the
    // original pixel at the sample of the sample.
    const std::vector<int> downColumns = nearestSamples(width, smallWidth);
    const std::vector<int> downRows = nearestSamples(height, smallHeight);
    const std::vector<int> upColumns = nearestSamples(smallWidth, width);
    const std::vector<int> upRows = nearestSamples(smallHeight, height);

    std::vector<std::uint32_t> small(static_cast<std::size_t>(smallWidth) * smallHeight);
    for (int j = 0; j < smallHeight; ++j) {
        const std::uint8_t* source = raster.row(downRows[j]);
        for (int i = 0; i < smallWidth; ++i) {
            std::memcpy(&small[static_cast<std::size_t>(j) * smallWidth + i], source + downColumns[i] * 4, 4);
        }
    }

    effects_detail::forEachBand(height, static_cast<std::size_t>(width) * 4, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            std::uint8_t* out = raster.row(y);
            // Rows of one block are alike: copy the row above when it has the same sample.
            if (y > begin && upRows[y] == upRows[y - 1]) {
                std::memcpy(out, raster.row(y - 1), raster.stride());
                continue;
            }
            const std::uint32_t* source = small.data() + static_cast<std::size_t>(upRows[y]) * smallWidth;
            for (int x = 0; x < width; ++x) std::memcpy(out + x * 4, &source[upColumns[x]], 4);
        }
    });
}

}  // namespace vellora::engine
