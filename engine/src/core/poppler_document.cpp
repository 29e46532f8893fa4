#include "core/poppler_document.hpp"

#include "core/rasteriser_page_finder.hpp"
#include "core/structure_limits.hpp"
#include "core/unreadable_pdf.hpp"
#include "vellora/engine/core/error.hpp"

namespace vellora::engine {

namespace {

// Every program that opens documents in the rasteriser also reads, with it, the damaged ones
// whose pages only it finds. (vellora-cli, which carries no rasteriser, hands those over.)
[[maybe_unused]] const bool kPageFinderInstalled = (installRasteriserPageFinder(&findPagesWithRasteriser), true);

}  // namespace

GObjectPtr<PopplerDocument> openPopplerDocument(GBytes* bytes) {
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
