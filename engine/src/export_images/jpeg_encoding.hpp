#pragma once

#include <cstdint>
#include <vector>

#include "vellora/engine/core/raster.hpp"

namespace vellora::engine {

// Baseline JPEG of an opaque raster (alpha is dropped) at `quality` 1 to 100.
std::vector<std::uint8_t> encodeJpeg(const Raster& raster, int quality);

}  // namespace vellora::engine
