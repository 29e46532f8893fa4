#include "vellora/engine/compare/text_extraction.hpp"

#include <poppler.h>

#include <algorithm>
#include <memory>

#include "compare/utf8_text.hpp"
#include "core/poppler_document.hpp"
#include "core/ordered_work.hpp"
#include "core/pdf_loading.hpp"
#include "core/unreadable_pdf.hpp"
#include "vellora/engine/core/error.hpp"

namespace vellora::engine {

namespace {

// Poppler's page text holds one glyph box per character, a space between words and a line
// feed at the end of each line. Each word becomes an item (the union of its glyph boxes), the
// spaces between words items of their own, and a line feed marks the word before it as ending
// its line.
std::vector<TextItem> itemsOf(const char* text, const PopplerRectangle* boxes, guint boxCount) {
    std::vector<TextItem> items;
    const std::string_view view(text);
    const auto offsets = utf8::characterOffsets(view);
    for (const auto& run : utf8::runs(view, offsets)) {
        if (run.whitespace) {
            const bool lineFeed = view.substr(offsets[run.start], offsets[run.end] - offsets[run.start]).find('\n') !=
                                  std::string_view::npos;
            if (lineFeed && !items.empty()) {
                items.back().endsLine = true;
            } else if (!lineFeed) {
                TextItem space;
                space.text = " ";
                if (run.start < boxCount) {
                    const auto& box = boxes[run.start];
                    space.left = box.x1;
                    space.top = box.y1;
                    space.width = box.x2 - box.x1;
                    space.height = box.y2 - box.y1;
                }
                items.push_back(std::move(space));
            }
            continue;
        }
        TextItem word;
        word.text = utf8::substring(view, offsets, run.start, run.end);
        double left = 0, top = 0, right = 0, bottom = 0;
        bool any = false;
        for (std::size_t i = run.start; i < run.end && i < boxCount; ++i) {
            const auto& box = boxes[i];
            left = any ? std::min(left, box.x1) : box.x1;
            top = any ? std::min(top, box.y1) : box.y1;
            right = any ? std::max(right, box.x2) : box.x2;
            bottom = any ? std::max(bottom, box.y2) : box.y2;
            any = true;
        }
        word.left = left;
        word.top = top;
        word.width = right - left;
        word.height = bottom - top;
        items.push_back(std::move(word));
    }
    return items;
}

ExtractedPage readPage(PopplerDocument* document, int pageNumber) {
    GObjectPtr<PopplerPage> page(poppler_document_get_page(document, pageNumber - 1));
    // The page tree promised the page; the rasteriser cannot reach it.
    if (!page) throw EngineError(kDamagedReason);
    double width = 0, height = 0;
    poppler_page_get_size(page.get(), &width, &height);
    std::unique_ptr<char, decltype(&g_free)> text(poppler_page_get_text(page.get()), &g_free);
    PopplerRectangle* boxes = nullptr;
    guint boxCount = 0;
    if (!poppler_page_get_text_layout(page.get(), &boxes, &boxCount)) boxCount = 0;
    std::unique_ptr<PopplerRectangle, decltype(&g_free)> ownedBoxes(boxes, &g_free);
    const char* content = text ? text.get() : "";
    ExtractedPage result;
    result.normalized = normalizeText(content);
    result.blocks = extractTextBlocks(itemsOf(content, boxes, boxCount), width, height, pageNumber);
    return result;
}

// Long enough to keep both cores busy, short enough that few finished pages wait in memory.
constexpr int kPagesAhead = 16;

}  // namespace

ExtractedDocument extractPdfContent(std::span<const std::uint8_t> bytes, const PageProgress& progress,
                                    const CancelToken& cancel, unsigned threads) {
    {
        // A file that does not load is refused for the reason loading gives, whichever library
        // would have stumbled first.
        QPDF checked;
        loadPdf(checked, {bytes, std::nullopt});
    }
    // Poppler reads the bytes in place; every worker's document shares them.
    GBytesPtr data(g_bytes_new_static(bytes.data(), bytes.size()));
    std::vector<GObjectPtr<PopplerDocument>> documents;
    documents.push_back(openPopplerDocument(data.get()));
    const int pageCount = poppler_document_get_n_pages(documents.front().get());
    while (documents.size() < workerThreads(threads, pageCount)) documents.push_back(openPopplerDocument(data.get()));

    ExtractedDocument result;
    result.totalPages = pageCount;
    result.pages.reserve(static_cast<std::size_t>(pageCount));
    OrderedWork<ExtractedPage> work(static_cast<unsigned>(documents.size()), pageCount, kPagesAhead,
                                    [&](unsigned worker, int item, const CancelToken& stop) {
                                        if (stop.cancelled() || cancel.cancelled()) throwCancelled();
                                        return readPage(documents[worker].get(), item + 1);
                                    });
    for (int page = 1; page <= pageCount; ++page) {
        cancel.throwIfCancelled();
        result.pages.push_back(work.take(page - 1));
        if (progress) progress(page, pageCount);
    }
    return result;
}

}  // namespace vellora::engine
