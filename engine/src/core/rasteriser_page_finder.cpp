#include "core/rasteriser_page_finder.hpp"

#include <memory>

#include <Catalog.h>
#include <GlobalParams.h>
#include <PDFDoc.h>
#include <Stream.h>

#include "core/structure_limits.hpp"
#include "core/unreadable_pdf.hpp"
#include "vellora/engine/core/error.hpp"

namespace vellora::engine {

namespace {

// Poppler's complaints about the damage it repairs belong to no user.
void ignoreMessage(ErrorCategory, Goffset, const char*) {}

std::vector<QPDFObjGen> pagesOf(PDFDoc& document) {
    std::vector<QPDFObjGen> pages;
    if (!document.isOk()) return pages;
    const int count = document.getNumPages();
    if (count > kMaxPages) throw EngineError(kTooManyPagesReason);
    for (int number = 1; number <= count; ++number) {
        const Ref* reference = document.getCatalog()->getPageRef(number);
        if (!reference) break;
        pages.emplace_back(reference->num, reference->gen);
    }
    return pages;
}

}  // namespace

std::vector<QPDFObjGen> findPagesWithRasteriser(const PdfInput& input) {
    // Shares Poppler's settings with every other user of the library in the process.
    const GlobalParamsIniter settings(ignoreMessage);
    if (input.path) {
        PDFDoc document(std::make_unique<GooString>(input.path->string()));
        return pagesOf(document);
    }
    // The document takes over the stream, not the bytes, which outlive it.
    PDFDoc document(new MemStream(reinterpret_cast<const char*>(input.bytes.data()), 0,
                                  static_cast<Goffset>(input.bytes.size()), Object(objNull)));
    return pagesOf(document);
}

}  // namespace vellora::engine
