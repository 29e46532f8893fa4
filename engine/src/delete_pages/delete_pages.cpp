/*
 * Deletes pages by building a new document from the one-based page numbers to keep, carrying over
 * document structure and writing the result to a sink. validatePageDeletion and pagesRemaining
 * turn a list of pages to delete into a check and into the list of pages to keep. Both deletePages
 * overloads share copyKeptPages and report failures under "Failed to delete pages".
 */
#include "vellora/engine/delete_pages/delete_pages.hpp"

#include <set>

#include "core/page_copy.hpp"
#include "structure/document_structure.hpp"
#include "vellora/engine/core/error.hpp"

namespace vellora::engine {

namespace {

std::string invalidPageNumber(int page, int pageCount) {
    return "Invalid page number: " + std::to_string(page) + ". Document has " + std::to_string(pageCount) + " pages.";
}

// The shortened document, built on `source`'s objects: write it before the source changes.
void copyKeptPages(QPDF& source, const std::vector<int>& pagesToKeep, const ByteSink& sink, const CancelToken& cancel) {
    cancel.throwIfCancelled();
    const int pageCount = static_cast<int>(source.getAllPages().size());
    // Every number is checked before any copying begins, so one bad number leaves nothing half
    // built; repeated numbers are not rejected here.
    if (pagesToKeep.empty()) throw EngineError("At least one page must remain in the document");
    for (int page : pagesToKeep) {
        if (page < 1 || page > pageCount) throw EngineError(invalidPageNumber(page, pageCount));
    }
    QPDF result;
    startEmptyDocument(result);
    appendPages(result, source, pagesToKeep, cancel);
    keepDocumentStructure(result, source, pagesToKeep);
    // The write callback checks cancellation as bytes go out, so a long write can stop partway
    // through.
    writePdfTo(result, sink, [&cancel](std::size_t) { cancel.throwIfCancelled(); });
}

}  // namespace

std::optional<std::string> validatePageDeletion(int pageCount, const std::vector<int>& pagesToDelete) {
    // The last-page rule is checked first: deleting {1,2,3} from 3 pages reports it. A number out
    // of range removes nothing, so deleting {5} from 3 pages passes that check and then reports
    // page 5 as invalid.
    if (pagesRemaining(pageCount, pagesToDelete).empty()) return "At least one page must remain in the document";
    for (int page : pagesToDelete) {
        if (page < 1 || page > pageCount) return invalidPageNumber(page, pageCount);
    }
    return std::nullopt;
}

std::vector<int> pagesRemaining(int pageCount, const std::vector<int>& pagesToDelete) {
    // A set counts repeats once: deleting {2,2} from 3 pages leaves {1,3}.
    const std::set<int> deleted(pagesToDelete.begin(), pagesToDelete.end());
    std::vector<int> remaining;
    for (int page = 1; page <= pageCount; ++page) {
        if (!deleted.contains(page)) remaining.push_back(page);
    }
    return remaining;
}

std::vector<std::uint8_t> deletePages(const Document& document, const std::vector<int>& pagesToKeep,
                                      const CancelToken& cancel) {
    std::vector<std::uint8_t> bytes;
    try {
        // Copied pages read their streams from the document while the result is written, so
        // the whole copy runs under the document's lock.
        document.withQpdf([&](QPDF& source) { copyKeptPages(source, pagesToKeep, appendTo(bytes), cancel); });
    } catch (...) {
        rethrowWithPrefix("Failed to delete pages");
    }
    return bytes;
}

// Unlike the Document overload, this one runs without withQpdf; source must stay unchanged until
// the write finishes.
void deletePages(SourcePdf& source, const std::vector<int>& pagesToKeep, const ByteSink& sink, const CancelToken& cancel) {
    try {
        copyKeptPages(source.qpdf(), pagesToKeep, sink, cancel);
    } catch (...) {
        rethrowWithPrefix("Failed to delete pages");
    }
}

}  // namespace vellora::engine
