/*
 * Estimates the bytes of a raster of four bytes per pixel for a page at the scale a rule picks,
 * and the largest such over a list of pages.
 */
#include "vellora/engine/core/raster_budget.hpp"

#include <cmath>

namespace vellora::engine {

std::size_t rasterBytes(const ViewportSize& atScaleOne, const ScaleRule& rule) {
    const double scale = rule(atScaleOne);
    // A scale the render itself refuses costs no raster.
    if (!std::isfinite(scale) || scale <= 0) return 0;
    const PixelRect pixels = viewportPixels(atScaleOne, scale);
    // Negative sides count as zero, so they cost nothing; 200 by 100 pixels costs 80000 bytes.
    return static_cast<std::size_t>(std::max(0, pixels.width)) * static_cast<std::size_t>(std::max(0, pixels.height)) * 4;
}

std::size_t largestRasterBytes(const std::vector<ViewportSize>& pages, const ScaleRule& rule) {
    std::size_t largest = 0;
    for (const auto& page : pages) largest = std::max(largest, rasterBytes(page, rule));
    return largest;
}

}  // namespace vellora::engine
