#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "vellora/engine/core/cancel.hpp"
#include "vellora/engine/core/document.hpp"
#include "vellora/engine/core/raster.hpp"

// Finding (nearly) blank pages: each page is rendered very small and its ink pixels counted.
namespace vellora::engine {

// A pixel carries ink when the mean of its red, green and blue is below `brightnessThreshold`
// (0-255) and its alpha is above 10. Returns the share of such pixels (0 to 1); with a
// `contentThreshold`, counting stops with exactly 1 as soon as ceil(pixels x threshold) are
// found. A page is therefore blank when it has fewer than that many.
double analyzePageContentDensity(const Raster& raster, double brightnessThreshold,
                                 std::optional<double> contentThreshold = std::nullopt);

struct EmptyPageOptions {
    double contentThreshold = 0.01;   // share of ink pixels below which a page is blank
    double brightnessThreshold = 250;
    int analysisWidth = 50;           // pixels; the height follows the page as displayed
    Progress progress;                // 0, then after every page
    CancelToken cancel;
    unsigned threads = 0;             // rendering threads; 0: one per core
};

// The ascending 1-based numbers of the blank pages. Pages render as displayed (rotation
// applied) on white, on one rasteriser document per thread, and are measured in page order.
// Cancelled: "Empty page detection was cancelled"; other failures "Failed to detect empty
// pages: <reason>".
std::vector<int> detectEmptyPages(const std::vector<std::uint8_t>& pdfBytes, const EmptyPageOptions& options = {});
std::vector<int> detectEmptyPages(const Document& document, const EmptyPageOptions& options = {});

}  // namespace vellora::engine
