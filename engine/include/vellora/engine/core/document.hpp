#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include <qpdf/QPDF.hh>

namespace vellora::engine {

// Size of a page's crop box (its media box when it has none) in points,
// unrotated, and its rotation in degrees exactly as stored (not normalised).
struct PageDimensions {
    double width = 0;
    double height = 0;
    int rotation = 0;
};

// An editable PDF document (QPDF object model).
//
// Thread-safety: every public method takes the document's own lock, so a
// Document may be shared between threads; calls are serialised.
class Document {
public:
    // Parses the bytes with QPDF's default options. Where QPDF finds no page, the pages the
    // rasteriser finds become the document's pages (in programs that carry the rasteriser;
    // elsewhere RasteriserNeeded). Damaged and non-PDF input fails with "Failed to load PDF:
    // <reason>", the reason in plain words: "the file is empty", "the file is not a PDF", "the
    // file is damaged and cannot be repaired", "the file has no pages that can be shown", and for files made to exhaust a reader "the file nests
    // its parts too deeply", "the file has more than 100,000 pages"; a document that needs its
    // open password with PasswordRequired, "... the file is protected by a password" (decrypt it
    // first with decryptPdf). One protected by an owner password only loads as any other.
    static std::shared_ptr<Document> load(std::vector<std::uint8_t> bytes);

    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;
    ~Document();

    int pageCount() const;

    // Fails "Failed to get page dimensions: Invalid page number: <n>. Document has <count> pages."
    PageDimensions pageDimensions(int pageNumber) const;

    // The whole document written to bytes.
    std::vector<std::uint8_t> serialize() const;

    // Bytes the rasteriser reads as this document: the bytes it was loaded from while nothing
    // may have changed it since (no withQpdf call) and the object model read them cleanly (no
    // repair, no encryption), else serialize(). Spares writing a long document only to show it.
    std::vector<std::uint8_t> rasteriserBytes() const;

    // Runs `work` on the QPDF object while holding the document's lock. Edits
    // made here show in later calls and in serialize().
    template <typename Work>
    decltype(auto) withQpdf(Work&& work) const {
        std::lock_guard lock(mutex_);
        maybeEdited_ = true;
        return std::forward<Work>(work)(*qpdf_);
    }

    // As withQpdf, for work that only reads the object model (and so leaves rasteriserBytes()
    // the loaded bytes).
    template <typename Work>
    decltype(auto) readQpdf(Work&& work) const {
        std::lock_guard lock(mutex_);
        return std::forward<Work>(work)(*qpdf_);
    }

    // Keeps a document alive for as long as this one: pages copied from
    // `source` refer to its objects until this document has been written.
    void retainSource(std::shared_ptr<const Document> source);

private:
    Document(std::vector<std::uint8_t> bytes, std::unique_ptr<QPDF> qpdf);

    mutable std::mutex mutex_;
    std::vector<std::uint8_t> bytes_;  // QPDF reads from this buffer; it must outlive qpdf_
    std::unique_ptr<QPDF> qpdf_;
    std::vector<std::shared_ptr<const Document>> sources_;
    mutable bool maybeEdited_ = false;
};

}  // namespace vellora::engine
