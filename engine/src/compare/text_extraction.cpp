/*
 * Extracts every page's text from PDF bytes. The glyph source reads pages on worker threads, where
 * each page's Poppler text and glyph boxes become word and space items and then text blocks. The
 * pages are appended in page order, with a progress call after each. Each page also keeps its
 * whole text in normalised form.
 */
#include "vellora/engine/compare/text_extraction.hpp"

#include <poppler.h>

#include <algorithm>
#include <memory>

#include "compare/utf8_text.hpp"
#include "compare/page_glyphs.hpp"

namespace vellora::engine {

namespace {

// Poppler's page text holds one glyph box per character, a space between words and a line
// feed at the end of each line. Each word becomes an item (the union of its glyph boxes), the
// spaces between words items of their own, and a line feed marks the word before it as ending
// its line.
std::vector<TextItem> itemsOf(const char* text, const PopplerRectangle* boxes, guint boxCount) {
    std::vector<TextItem> items;
    const std::string_view view(text);
    // Glyph boxes are indexed by character, so character offsets rather than byte offsets select
    // each box.
    const auto offsets = utf8::characterOffsets(view);
    for (const auto& run : utf8::runs(view, offsets)) {
        if (run.whitespace) {
            // A whitespace run that contains a line feed marks the previous word as ending its
            // line and makes no item. A run without one becomes a single space item, boxed by the
            // glyph box of its first character.
            const bool lineFeed = view.substr(offsets[run.start], offsets[run.end] - offsets[run.start]).find('\n') !=
                                  std::string_view::npos;
            // A line feed before any word is dropped.
            if (lineFeed && !items.empty()) {
                items.back().endsLine = true;
            } else if (!lineFeed) {
                TextItem space;
                space.text = " ";
                // Without a glyph box for that character, the space keeps the item's default
                // position and size.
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
        // A word's box is the union of its characters' glyph boxes. Characters past the last box
        // add nothing, and a word with no box at all gets a zero box at the origin.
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

ExtractedPage extractedPage(PageGlyphs&& glyphs) {
    const guint boxCount = static_cast<guint>(glyphs.boxes.size());
    ExtractedPage result;
    result.normalized = normalizeText(glyphs.text);
    result.blocks = extractTextBlocks(itemsOf(glyphs.text.c_str(), glyphs.boxes.data(), boxCount), glyphs.width,
                                      glyphs.height, glyphs.pageNumber);
    return result;
}

}  // namespace

ExtractedDocument extractPdfContent(std::span<const std::uint8_t> bytes, const PageProgress& progress,
                                    const CancelToken& cancel, unsigned threads) {
    PageGlyphSource source = openPageGlyphSource(bytes, threads);
    ExtractedDocument result;
    result.totalPages = source.pageCount;
    result.pages.reserve(static_cast<std::size_t>(source.pageCount));
    // extractedPage runs on the worker threads, while the lambda runs here in page order, so pages
    // are appended in order and progress counts up from 1.
    readPagesInOrder<ExtractedPage>(source, cancel, extractedPage, [&](ExtractedPage&& page, int pageNumber) {
        result.pages.push_back(std::move(page));
        if (progress) progress(pageNumber, source.pageCount);
    });
    return result;
}

}  // namespace vellora::engine
