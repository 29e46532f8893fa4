/*
 * Turns a requested rectangle given in doubles into whole pixels inside a raster, then copies
 * those pixels out as a new raster. The corner is floored and pinned to 0..size, and the extent is
 * rounded up and limited to the room left after that corner. A region that starts at or past an
 * edge therefore comes out empty rather than failing.
 */
#include "vellora/engine/effects/region.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vellora::engine {

namespace {

// floor(x) limited to 0..limit (NaN counts as 0), so the cast cannot overflow.
int cornerWithin(double x, int limit) {
    const double floored = std::floor(x);
    if (!(floored > 0)) return 0;
    return static_cast<int>(std::min(floored, static_cast<double>(limit)));
}

// min(ceil(size), room); anything not positive (NaN too) becomes 0.
int sizeWithin(double size, int room) {
    const double rounded = std::ceil(size);
    if (!(rounded > 0) || room <= 0) return 0;
    return static_cast<int>(std::min(rounded, static_cast<double>(room)));
}

}  // namespace

PixelRegion clampRegion(const Raster& source, double x, double y, double width, double height) {
    PixelRegion region;
    region.x = cornerWithin(x, source.width);
    region.y = cornerWithin(y, source.height);
    // Room is measured from the clamped corner: for a 100-pixel-wide source, x = 90.7 and width =
    // 20.2 give x 90 and width min(21, 10) = 10.
    region.width = sizeWithin(width, source.width - region.x);
    region.height = sizeWithin(height, source.height - region.y);
    return region;
}

Raster copyRegion(const Raster& source, const PixelRegion& region) {
    if (region.empty()) return Raster{};
    Raster copy(region.width, region.height);
    for (int row = 0; row < region.height; ++row) {
        // Each row copies copy.stride() bytes starting x pixels into the source row, so the region
        // must lie inside the source, as clampRegion keeps it.
        std::memcpy(copy.row(row), source.row(region.y + row) + static_cast<std::size_t>(region.x) * 4,
                    copy.stride());
    }
    return copy;
}

}  // namespace vellora::engine
