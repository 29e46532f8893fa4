#pragma once

#include <cstdint>
#include <vector>

#include "vellora/engine/core/raster.hpp"

namespace vellora::engine {

enum class PngSpeed {
    // Page images for the screen: opaque rasters go out as RGB, light compression.
    Fast,
    // Images embedded into documents: RGBA, stronger compression.
    Compact,
};

// Lossless PNG of the raster, whichever speed is chosen; empty for a 0 x 0 raster.
std::vector<std::uint8_t> encodePng(const Raster& raster, PngSpeed speed);

// Lossless RGBA PNG; fails "Failed to convert canvas to PNG" when nothing is produced.
std::vector<std::uint8_t> canvasToPngBytes(const Raster& raster);

}  // namespace vellora::engine
