/*
 * Reports whether every pixel's fourth byte is 255, an empty raster counting as opaque, and frees
 * the pixel storage.
 */
#include "vellora/engine/core/raster.hpp"

namespace vellora::engine {

bool Raster::isOpaque() const {
    for (std::size_t i = 3; i < pixels.size(); i += 4) {
        if (pixels[i] != 255) return false;
    }
    return true;
}

void Raster::release() {
    width = 0;
    height = 0;
    decltype(pixels)().swap(pixels);
}

}  // namespace vellora::engine
