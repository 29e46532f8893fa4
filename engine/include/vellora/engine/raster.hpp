#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vellora::engine {

// An RGBA image, 8 bits per channel, not premultiplied, rows top to bottom
// with no padding (stride = width * 4).
struct Raster {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    Raster() = default;
    Raster(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 4) {}

    std::size_t stride() const { return static_cast<std::size_t>(width) * 4; }
    std::uint8_t* row(int y) { return pixels.data() + stride() * y; }
    const std::uint8_t* row(int y) const { return pixels.data() + stride() * y; }

    bool isOpaque() const;

    // Frees the pixel memory at once (the raster becomes 0 x 0).
    void release();
};

}  // namespace vellora::engine
