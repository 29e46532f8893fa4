#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "vellora/engine/core/large_buffer.hpp"

namespace vellora::engine {

// An RGBA image, 8 bits per channel, not premultiplied, rows top to bottom
// with no padding (stride = width * 4).
struct Raster {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t, LargeBufferAllocator<std::uint8_t>> pixels;

    Raster() = default;
    // Every byte set to `fill`: 0 is transparent black, 255 opaque white.
    Raster(int w, int h, std::uint8_t fill = 0)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 4, fill) {}

    std::size_t stride() const { return static_cast<std::size_t>(width) * 4; }
    std::uint8_t* row(int y) { return pixels.data() + stride() * y; }
    const std::uint8_t* row(int y) const { return pixels.data() + stride() * y; }

    bool isOpaque() const;

    // Frees the pixel memory at once (the raster becomes 0 x 0).
    void release();
};

}  // namespace vellora::engine
