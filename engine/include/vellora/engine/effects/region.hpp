#pragma once

#include "vellora/engine/core/raster.hpp"

namespace vellora::engine {

// A rectangle of whole pixels inside a raster.
struct PixelRegion {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool empty() const { return width <= 0 || height <= 0; }
};

// Cuts a rectangle given in (possibly fractional) pixels down to the source:
// the corner is floored and moved inside, the size is rounded up and then
// limited by the source's far edges.
PixelRegion clampRegion(const Raster& source, double x, double y, double width, double height);

// The region's pixels as a raster of its own; 0 x 0 for an empty region.
Raster copyRegion(const Raster& source, const PixelRegion& region);

}  // namespace vellora::engine
