#pragma once

#include <poppler.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/ordered_work.hpp"
#include "core/poppler_document.hpp"
#include "vellora/engine/core/cancel.hpp"

// A page's text as the rasteriser reads it, one glyph box per character.
namespace vellora::engine {

struct PageGlyphs {
    int pageNumber = 0;  // 1-based
    std::string text;    // UTF-8: a space between words, a line feed at the end of each line
    // One box per character of `text` (possibly fewer), in points from the displayed page's
    // top-left corner (rotation applied), y downwards.
    std::vector<PopplerRectangle> boxes;
    double width = 0;  // the displayed page, points
    double height = 0;
};

PageGlyphs readPageGlyphs(PopplerDocument* document, int pageNumber);

// Refuses bytes that do not load, for the reason loading gives (whichever library would have
// stumbled first), and opens them in the rasteriser once per worker; Poppler reads the bytes in
// place, so they must outlive the documents.
struct PageGlyphSource {
    GBytesPtr data;
    std::vector<GObjectPtr<PopplerDocument>> documents;
    int pageCount = 0;
};
PageGlyphSource openPageGlyphSource(std::span<const std::uint8_t> bytes, unsigned threads);

// Long enough to keep every worker busy, short enough that few finished pages wait in memory.
inline constexpr int kGlyphPagesAhead = 16;

// Reads every page on the source's workers, turns each into a result with `perPage` there, and
// hands the results to `take` strictly in page order.
template <typename Result>
void readPagesInOrder(PageGlyphSource& source, const CancelToken& cancel,
                      const std::function<Result(PageGlyphs&&)>& perPage,
                      const std::function<void(Result&&, int pageNumber)>& take) {
    OrderedWork<Result> work(static_cast<unsigned>(source.documents.size()), source.pageCount, kGlyphPagesAhead,
                             [&](unsigned worker, int item, const CancelToken& stop) {
                                 if (stop.cancelled() || cancel.cancelled()) throwCancelled();
                                 return perPage(readPageGlyphs(source.documents[worker].get(), item + 1));
                             });
    for (int page = 1; page <= source.pageCount; ++page) {
        cancel.throwIfCancelled();
        take(work.take(page - 1), page);
    }
}

}  // namespace vellora::engine
