#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "vellora/engine/core/byte_sink.hpp"
#include "vellora/engine/core/cancel.hpp"
#include "vellora/engine/core/pdf_proxy.hpp"
#include "vellora/engine/core/raster.hpp"

// Comparing two documents by what their pages look like: each page pair rendered at the same
// scale and compared pixel by pixel.
namespace vellora::engine {

struct PixelComparisonOptions {
    // The largest difference of a colour channel (0 to 1 of its range) still counted as the same.
    double tolerance = 0.01;
    // A pixel that differs only because an edge moved by a pixel (its colour is found within the
    // 3 x 3 pixels around it in the other raster) is not counted.
    bool ignoreAntialiasing = false;
};

// The pixels two rasters differ in, over the larger of their sizes (a pixel only one raster
// has counts as changed). `marks` holds one byte per pixel, row by row: 0 the same, 1 ink
// removed (the second raster lighter there), 2 ink added (the second darker).
struct PixelDifference {
    int width = 0;
    int height = 0;
    long long changedPixels = 0;
    std::vector<std::uint8_t> marks;

    double changedShare() const {
        return width * height > 0 ? static_cast<double>(changedPixels) / (static_cast<double>(width) * height) : 0;
    }
};

PixelDifference comparePixels(const Raster& base, const Raster& compare, const PixelComparisonOptions& options = {});

struct VisualCompareOptions {
    double dpi = 100;  // the render resolution of both documents, 10 to 600
    PixelComparisonOptions pixels;
    unsigned threads = 0;  // page pairs compared at once; 0: one per core
    CancelToken cancel;
    Progress progress;  // after every page pair
};

// One page whose look differs: "modified" (both documents have it), "added" (only the
// compared one) or "missing" (only the base); `changedShare` is the share of its pixels that
// changed (1 for a page only one side has).
struct VisualPageDifference {
    int pageNumber = 0;  // 1-based
    std::string status;
    double changedShare = 0;
};

struct VisualComparison {
    int basePageCount = 0;
    int comparePageCount = 0;
    std::vector<VisualPageDifference> pages;  // only the pages that differ, in page order
};

// {basePageCount, comparePageCount, pages: [{pageNumber, status, changedShare}]}.
nlohmann::ordered_json visualComparisonJson(const VisualComparison& comparison);

// Compares page k of the base with page k of the compared document, for every k. With
// `differencePdf`, a PDF of the pages that differ is written to it: each such page as an image
// of the compared page (the base's for a missing one), the removed ink painted red and the
// added ink green. Fails "Failed to compare documents: <reason>"; cancelled "Operation cancelled".
VisualComparison compareVisually(const PdfProxy& base, const PdfProxy& compare, const VisualCompareOptions& options = {},
                                 const ByteSink* differencePdf = nullptr);

}  // namespace vellora::engine
