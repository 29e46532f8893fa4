/*
 * Reads and writes each pixel as four consecutive bytes, r, g, b, a, starting at `raster.row(y) +
 * 4x`. Nothing checks bounds, so every coordinate passed in must lie inside the raster.
 */
#pragma once

#include <cstdint>
#include <ostream>

#include "vellora/engine/core/raster.hpp"

// Small helpers for building rasters and reading pixels in effect tests.
namespace vellora::engine::testing {

// A default-constructed value is 0, 0, 0, 0, the same as kTransparent. The stream operator prints
// the channels as integers, so test failures show numbers rather than characters.
struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;

    bool operator==(const Rgba&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Rgba& c) {
        return out << "rgba(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
    }
};

inline Rgba pixelAt(const Raster& raster, int x, int y) {
    const std::uint8_t* p = raster.row(y) + static_cast<std::size_t>(x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

inline void setPixel(Raster& raster, int x, int y, Rgba colour) {
    std::uint8_t* p = raster.row(y) + static_cast<std::size_t>(x) * 4;
    p[0] = colour.r, p[1] = colour.g, p[2] = colour.b, p[3] = colour.a;
}

inline Raster filledRaster(int width, int height, Rgba colour) {
    Raster raster(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) setPixel(raster, x, y, colour);
    }
    return raster;
}

// The rectangle is not clipped to the raster; it must fit inside it.
inline void fillRect(Raster& raster, int left, int top, int width, int height, Rgba colour) {
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) setPixel(raster, x, y, colour);
    }
}

constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kTransparent{0, 0, 0, 0};

}  // namespace vellora::engine::testing
