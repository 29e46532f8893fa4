#include "fuzz_support.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <GlobalParams.h>
#include <fontconfig/fontconfig.h>

#include "vellora/engine/delete_pages/delete_pages.hpp"

namespace vellora::fuzz {

namespace {

// Poppler's complaints about the damage it repairs are what the fuzzer feeds it: printing each
// one would cost more than the input.
void ignoreMessage(ErrorCategory, Goffset, const char*) {}

}  // namespace

void setUpLibraries() {
    FcInit();
    // Poppler keeps its settings while one holder lives; this one lives for the run, so every
    // document opened later shares them. The first holder's error handler is the one in force.
    static const auto* settings = new GlobalParamsIniter(ignoreMessage);
    (void)settings;
}

double smallScale(double width, double height) {
    const double longest = std::max(std::fabs(width), std::fabs(height));
    if (!std::isfinite(longest)) return kMostPixelsPerPoint;
    return std::min(kMostPixelsPerPoint, kLongestSide / longest);
}

double smallScale(const engine::Document& document) {
    double scale = kMostPixelsPerPoint;
    const int pages = std::min(document.pageCount(), kFewPages);
    for (int page = 1; page <= pages; ++page) {
        refusalAllowed([&] {
            const engine::PageDimensions size = document.pageDimensions(page);
            scale = std::min(scale, smallScale(size.width, size.height));
        });
    }
    return scale;
}

FewPages firstPages(std::vector<std::uint8_t> pdf) {
    auto document = engine::Document::load(pdf);
    if (document->pageCount() <= kFewPages) return {std::move(pdf), std::move(document)};
    std::vector<int> keep(kFewPages);
    std::iota(keep.begin(), keep.end(), 1);
    std::vector<std::uint8_t> cut = engine::deletePages(*document, keep);
    auto cutDocument = engine::Document::load(cut);
    return {std::move(cut), std::move(cutDocument)};
}

}  // namespace vellora::fuzz
