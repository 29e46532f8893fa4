#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "vellora/engine/core/pdf_proxy.hpp"

// How many pages a page pipeline keeps in flight (being drawn, measured, or waiting to be taken),
// so that its memory is bounded by the size of its rasters rather than by the number of cores.
namespace vellora::engine {

// The raster bytes a pipeline may hold at once, whatever the core count.
constexpr std::size_t kRastersInFlightBytes = std::size_t{256} << 20;

// Bytes of the straight RGBA raster a render of the page at `rule` makes.
std::size_t rasterBytes(const ViewportSize& atScaleOne, const ScaleRule& rule);
// The largest of rasterBytes over `pages`: a run sized for it holds for every page.
std::size_t largestRasterBytes(const std::vector<ViewportSize>& pages, const ScaleRule& rule);

// The threads to run and the window of pages (started but not yet taken) to allow them.
struct PagesInFlight {
    unsigned threads = 1;
    int window = 1;
};

// `threads` threads with up to `window` pages in flight, both cut down until the pages in flight
// fit `budget` at `bytesPerPage` each; never less than one of each, so a page larger than the
// whole budget still runs, alone.
inline PagesInFlight pagesInFlight(unsigned threads, int window, std::size_t bytesPerPage,
                                   std::size_t budget = kRastersInFlightBytes) {
    const std::size_t wanted = static_cast<std::size_t>(std::max(1, window));
    const std::size_t fit = bytesPerPage == 0 ? wanted : std::clamp<std::size_t>(budget / bytesPerPage, 1, wanted);
    return {std::clamp<unsigned>(threads, 1, static_cast<unsigned>(fit)), static_cast<int>(fit)};
}

}  // namespace vellora::engine
