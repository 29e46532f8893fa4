/*
 * Reads one page's text and glyph boxes from Poppler, and opens the same PDF bytes as several
 * Poppler documents so that pages can be read in parallel. The bytes are first loaded with QPDF,
 * so a file that will not load is refused before Poppler sees it. Each worker then reads pages
 * from its own document.
 */
#include "compare/page_glyphs.hpp"

#include <memory>

#include "core/pdf_loading.hpp"
#include "core/unreadable_pdf.hpp"
#include "vellora/engine/core/error.hpp"

namespace vellora::engine {

PageGlyphs readPageGlyphs(PopplerDocument* document, int pageNumber) {
    // Callers pass 1-based page numbers, but Poppler counts from 0.
    GObjectPtr<PopplerPage> page(poppler_document_get_page(document, pageNumber - 1));
    // The page tree promised the page; the rasteriser cannot reach it.
    if (!page) throw EngineError(kDamagedReason);
    PageGlyphs glyphs;
    glyphs.pageNumber = pageNumber;
    poppler_page_get_size(page.get(), &glyphs.width, &glyphs.height);
    std::unique_ptr<char, decltype(&g_free)> text(poppler_page_get_text(page.get()), &g_free);
    if (text) glyphs.text = text.get();
    PopplerRectangle* boxes = nullptr;
    guint boxCount = 0;
    // Boxes are copied only when the call succeeds and returns an array; the g_free below runs
    // either way, and g_free of null does nothing.
    if (poppler_page_get_text_layout(page.get(), &boxes, &boxCount) && boxes) {
        glyphs.boxes.assign(boxes, boxes + boxCount);
    }
    g_free(boxes);
    return glyphs;
}

PageGlyphSource openPageGlyphSource(std::span<const std::uint8_t> bytes, unsigned threads) {
    {
        QPDF checked;
        // The scope ends the QPDF object right after the load, so only the check's outcome is
        // kept.
        loadPdf(checked, {bytes, std::nullopt});
    }
    PageGlyphSource source;
    // g_bytes_new_static does not copy, so the caller's span must stay alive as long as the source
    // and its documents.
    source.data.reset(g_bytes_new_static(bytes.data(), bytes.size()));
    source.documents.push_back(openPopplerDocument(source.data.get()));
    source.pageCount = poppler_document_get_n_pages(source.documents.front().get());
    // Adds documents until there is one per worker, with the worker count taken from workerThreads
    // for the requested threads and the page count.
    while (source.documents.size() < workerThreads(threads, source.pageCount)) {
        source.documents.push_back(openPopplerDocument(source.data.get()));
    }
    return source;
}

}  // namespace vellora::engine
