#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "vellora/engine/core/byte_sink.hpp"
#include "vellora/engine/core/cancel.hpp"
#include "vellora/engine/core/document.hpp"

// Secure flattening: every page of a document replaced by one image of it, so
// that nothing of the former page content (text, vectors, hidden layers)
// remains in the file.
namespace vellora::engine {

inline constexpr double kDefaultFlattenScale = 6;

struct FlattenOptions {
    double scale = kDefaultFlattenScale;  // image pixels per point
    Progress progress{};                  // after each page, 0 to 100
    CancelToken cancel{};
    unsigned threads = 0;  // pages rendered at once; 0: one per core
};

// Each new page has the size of the page it replaces (its visible box with the
// rotation applied, in points) and holds one lossless image of it at
// `scale` pixels per point, drawn over the whole page. Pages are rendered on
// several threads and written in order as they come, with no more pages in
// flight than their rasters fit kRastersInFlightBytes (raster_budget.hpp): memory
// depends neither on the number of pages nor on the number of cores.
//
// Fails "Flatten operation was cancelled" when cancelled, otherwise
// "Failed to flatten PDF: <reason>" (input the rasteriser cannot open, a page
// too large to render, ...). Nothing reaches the sink after a failure, but
// what it received before is incomplete and must be thrown away.
void flattenPDF(const std::vector<std::uint8_t>& pdfBytes, const ByteSink& sink, const FlattenOptions& options = {});

std::vector<std::uint8_t> flattenPDF(const std::vector<std::uint8_t>& pdfBytes, const FlattenOptions& options = {});
std::vector<std::uint8_t> flattenPDF(const Document& document, const FlattenOptions& options = {});

}  // namespace vellora::engine
