/*
 * Holds a parsed QPDF document with the bytes it came from; its queries, writes and retainSource
 * lock one mutex. Loading removes a malformed trailer /ID so later writes succeed, and
 * rasteriserBytes hands back the original bytes while they still stand for the document, otherwise
 * writing the parse out again.
 */
#include "vellora/engine/core/document.hpp"

#include <string>

#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include "core/page_geometry.hpp"
#include "core/pdf_loading.hpp"
#include "core/pdf_writing.hpp"
#include "vellora/engine/core/error.hpp"

namespace vellora::engine {

namespace {

// QPDF's writer reads the first /ID string of the input and fails with its own text when it is
// not one; the document gets a new identifier instead.
void dropDamagedId(QPDF& qpdf) {
    auto trailer = qpdf.getTrailer();
    auto id = trailer.getKey("/ID");
    if (id.isNull()) return;
    // Only an array of exactly two strings is kept; one string or three items is removed.
    const bool sound = id.isArray() && id.getArrayNItems() == 2 && id.getArrayItem(0).isString() &&
                       id.getArrayItem(1).isString();
    if (!sound) trailer.removeKey("/ID");
}

std::unique_ptr<QPDF> parse(const std::vector<std::uint8_t>& bytes) {
    auto qpdf = std::make_unique<QPDF>();
    loadPdf(*qpdf, {bytes, std::nullopt});
    dropDamagedId(*qpdf);
    return qpdf;
}

}  // namespace

Document::Document(std::vector<std::uint8_t> bytes, std::unique_ptr<QPDF> qpdf)
    : bytes_(std::move(bytes)), qpdf_(std::move(qpdf)) {}

Document::~Document() = default;

std::shared_ptr<Document> Document::load(std::vector<std::uint8_t> bytes) {
    try {
        auto qpdf = parse(bytes);
        return std::shared_ptr<Document>(new Document(std::move(bytes), std::move(qpdf)));
    } catch (...) {
        rethrowWithPrefix("Failed to load PDF");
    }
}

int Document::pageCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(qpdf_->getAllPages().size());
}

PageDimensions Document::pageDimensions(int pageNumber) const {
    std::lock_guard lock(mutex_);
    try {
        const auto& pages = qpdf_->getAllPages();
        const int count = static_cast<int>(pages.size());
        // Page numbers are 1-based: 0 or count + 1 is refused, with the count in the message.
        if (pageNumber < 1 || pageNumber > count) {
            throw EngineError("Invalid page number: " + std::to_string(pageNumber) +
                              ". Document has " + std::to_string(count) + " pages.");
        }
        QPDFPageObjectHelper page(pages[pageNumber - 1]);
        const auto box = visibleBoxOf(page);
        // Size comes from the visible box's corners (llx 0, urx 612 gives width 612); rotation is
        // reported as stored, not applied to width and height.
        return PageDimensions{box.urx - box.llx, box.ury - box.lly, storedRotation(page)};
    } catch (...) {
        rethrowWithPrefix("Failed to get page dimensions");
    }
}

std::vector<std::uint8_t> Document::serialize() const {
    std::lock_guard lock(mutex_);
    try {
        return writePdf(*qpdf_);
    } catch (const std::exception& error) {
        throw EngineError(error.what());
    }
}

std::vector<std::uint8_t> Document::rasteriserBytes() const {
    {
        std::lock_guard lock(mutex_);
        // Original bytes are reused only when not possibly edited, not empty, with no retained
        // sources, no parse warnings and no encryption; any one of these forces a fresh write.
        if (!maybeEdited_ && !bytes_.empty() && sources_.empty() && !qpdf_->anyWarnings() && !qpdf_->isEncrypted()) {
            return bytes_;
        }
    }
    // Reached after the lock is released, because serialize takes mutex_ itself.
    return serialize();
}

void Document::retainSource(std::shared_ptr<const Document> source) {
    std::lock_guard lock(mutex_);
    // Keeps each source alive as long as this document; holding any makes rasteriserBytes write
    // afresh.
    sources_.push_back(std::move(source));
}

}  // namespace vellora::engine
