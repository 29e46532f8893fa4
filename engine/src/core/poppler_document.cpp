#include "core/poppler_document.hpp"

#include <cairo.h>

#include <mutex>
#include <string>

#include "core/rasteriser_page_finder.hpp"
#include "core/structure_limits.hpp"
#include "core/unreadable_pdf.hpp"
#include "vellora/engine/core/error.hpp"

namespace vellora::engine {

namespace {

// Every program that opens documents in the rasteriser also reads, with it, the damaged ones
// whose pages only it finds. (vellora-cli, which carries no rasteriser, hands those over.)
[[maybe_unused]] const bool kPageFinderInstalled = (installRasteriserPageFinder(&findPagesWithRasteriser), true);

// A PDF of one empty Letter page, its cross-reference table written to match.
std::string emptyPagePdf() {
    const char* objects[] = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>",
        "<< /Length 0 >>\nstream\n\nendstream",
    };
    std::string pdf = "%PDF-1.4\n";
    std::string table = "xref\n0 5\n0000000000 65535 f \n";
    for (int n = 1; n <= 4; ++n) {
        std::string offset = std::to_string(pdf.size());
        table += std::string(10 - offset.size(), '0') + offset + " 00000 n \n";
        pdf += std::to_string(n) + " 0 obj\n" + objects[n - 1] + "\nendobj\n";
    }
    const std::string start = std::to_string(pdf.size());
    return pdf + table + "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + start + "\n%%EOF\n";
}

// Poppler keeps state of the whole process (the colour profiles of its graphics state, held in
// static members) that it sets up, without a lock, the first time any page is read or drawn.
// Threads doing that at once each set it up and drop the others' copies while those are in
// use: a double free, seen about once in 470 comparisons on 15 cores. Reading and drawing an
// empty page once, before the first document is opened, sets it all up on one thread.
void setUpPopplerOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        static const std::string pdf = emptyPagePdf();
        GBytesPtr bytes(g_bytes_new_static(pdf.data(), pdf.size()));
        GObjectPtr<PopplerDocument> document(poppler_document_new_from_bytes(bytes.get(), nullptr, nullptr));
        if (!document) return;
        GObjectPtr<PopplerPage> page(poppler_document_get_page(document.get(), 0));
        if (!page) return;
        g_free(poppler_page_get_text(page.get()));
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        cairo_t* cr = cairo_create(surface);
        poppler_page_render(page.get(), cr);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    });
}

}  // namespace

GObjectPtr<PopplerDocument> openPopplerDocument(GBytes* bytes) {
    setUpPopplerOnce();
    GError* error = nullptr;
    GObjectPtr<PopplerDocument> document(poppler_document_new_from_bytes(bytes, nullptr, &error));
    if (!document) {
        const bool encrypted = error && error->domain == POPPLER_ERROR && error->code == POPPLER_ERROR_ENCRYPTED;
        if (error) g_error_free(error);
        if (encrypted) throw PasswordRequired(kPasswordMissingReason, false);
        throw EngineError(kDamagedReason);
    }
    const int pages = poppler_document_get_n_pages(document.get());
    if (pages > kMaxPages) throw EngineError(kTooManyPagesReason);
    // Also when the page tree lies about its size, which the rasteriser answers with no pages:
    // every use would otherwise write or show an empty document as if it were the file.
    if (pages == 0) throw EngineError(kNoPagesReason);
    return document;
}

}  // namespace vellora::engine
