/*
 * Implements the two batch request handlers. One applies a processing configuration through the
 * tool applier that the config names. The other stamps red "Batch processed" text on every page
 * and sets the author and producer. handlerFor picks a handler from kRequestTypes by type. For the
 * apply-config type it first checks that a config is present and that an applier exists for it, so
 * a bad request fails when the handler is chosen rather than on the first file.
 */
#include "vellora/engine/batch/batch_requests.hpp"

#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include "core/page_geometry.hpp"
#include "core/page_resources.hpp"
#include "core/pdf_writing.hpp"
#include "vellora/engine/batch/config_appliers.hpp"
#include "vellora/engine/core/error.hpp"
#include "vellora/engine/core/pdf_service.hpp"

namespace vellora::engine {

namespace {

// Producer set by the stamp handler only; kBatchProcessorName still goes in as the author.
constexpr const char* kDiagnosticProducer = "Batch Processor Worker";

// A plain Type 1 Helvetica dictionary, one of the standard fonts, so no font program is embedded.
QPDFObjectHandle helvetica() {
    auto font = QPDFObjectHandle::newDictionary();
    font.replaceKey("/Type", QPDFObjectHandle::newName("/Font"));
    font.replaceKey("/Subtype", QPDFObjectHandle::newName("/Type1"));
    font.replaceKey("/BaseFont", QPDFObjectHandle::newName("/Helvetica"));
    font.replaceKey("/Encoding", QPDFObjectHandle::newName("/WinAnsiEncoding"));
    return font;
}

void stampPage(QPDF& qpdf, QPDFPageObjectHelper& page, const QPDFObjectHandle& font) {
    auto resources = ownResources(page, "/Font");
    int suffix = 0;
    // The name is made unique among the page's fonts, so a font the page already uses under a
    // similar name is not replaced.
    const std::string name = resources.getUniqueResourceName("/VelloraBatch", suffix);
    resources.getKey("/Font").replaceKey(name, font);
    const auto box = mediaBoxOf(page);
    // The text starts 5 points in from the left edge of the media box and 20 below its top, in
    // 12-point red. For a box of 0 0 612 792 it starts at 5, 772.
    const std::string text = "BT " + name + " 12 Tf 0.95 0.1 0.1 rg " + numberText(box.llx + 5) + " " +
                             numberText(box.ury - 20) + " Td (Batch processed) Tj ET\n";
    // The page's own content runs in a saved state, so nothing it leaves set moves the text.
    page.addPageContents(qpdf.newStream("q\n"), true);
    // The Q comes after the page's own content and before the stamp, so the text is drawn in the
    // state that held before the page ran.
    page.addPageContents(qpdf.newStream("Q\n" + text), false);
}

}  // namespace

// Fills the shared ApplyOptions with the batch's scale, author, producer and cancel token, and
// passes the bytes to the applier chosen by the config's "tool".
std::vector<std::uint8_t> applyProcessingConfigRequest(const std::vector<std::uint8_t>& pdf,
                                                       const BatchRequest& request, const CancelToken& cancel) {
    ApplyOptions options;
    options.scale = kBatchEffectScale;
    options.author = kBatchProcessorName;
    options.producer = kBatchProcessorName;
    options.cancel = cancel;
    options.skipAreasOffTheDocument = true;
    return applierFor(request.config)(pdf, request.config, options);
}

std::vector<std::uint8_t> stampBatchProcessed(const std::vector<std::uint8_t>& pdf, const BatchRequest&,
                                              const CancelToken& cancel) {
    auto document = loadPDF(pdf);
    document->withQpdf([&](QPDF& qpdf) {
        // One indirect font object is shared by every page instead of a copy on each page.
        const auto font = qpdf.makeIndirectObject(helvetica());
        for (auto& page : QPDFPageDocumentHelper(qpdf).getAllPages()) {
            // Checked before each page, so a cancel stops the loop and nothing is serialized.
            cancel.throwIfCancelled();
            stampPage(qpdf, page, font);
        }
        setDocumentInfo(qpdf, "/Author", kBatchProcessorName);
        setDocumentInfo(qpdf, "/Producer", kDiagnosticProducer);
    });
    return document->serialize();
}

RequestHandler handlerFor(const BatchRequest& request) {
    for (const auto& entry : kRequestTypes) {
        if (entry.type != request.type) continue;
        if (entry.type == kApplyProcessingConfig) {
            if (request.config.is_null()) throw EngineError("Missing processing configuration");
            // Called only for its throw: a tool with no applier fails here, before any file is
            // processed.
            applierFor(request.config);
        }
        return entry.handle;
    }
    // Reached only when no entry in kRequestTypes has the request's type.
    throw EngineError("Unknown batch request type \"" + request.type + "\"");
}

}  // namespace vellora::engine
