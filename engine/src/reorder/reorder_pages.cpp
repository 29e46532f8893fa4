/*
 * Builds a new PDF with a document's pages in a given 1-based order. The order is first checked to
 * name every page exactly once. Then pages are appended, document structure is carried over for
 * the same order, and the copy is written. All of this runs inside the source's QPDF callback.
 */
#include "vellora/engine/reorder/reorder_pages.hpp"

#include <set>
#include <string>

#include "core/page_copy.hpp"
#include "structure/document_structure.hpp"
#include "vellora/engine/core/error.hpp"

namespace vellora::engine {

namespace {

// With 3 pages: [1,1,3] has only two distinct entries and fails as duplicate; [1,2,4] passes that
// test and then fails on 4.
void checkOrder(const std::vector<int>& order, int pageCount) {
    if (static_cast<int>(order.size()) != pageCount) {
        throw EngineError("Invalid page order: expected " + std::to_string(pageCount) + " pages, got " +
                          std::to_string(order.size()));
    }
    if (static_cast<int>(std::set<int>(order.begin(), order.end()).size()) < pageCount) {
        throw EngineError("Invalid page order: duplicate or missing pages found");
    }
    for (int entry : order) {
        if (entry < 1 || entry > pageCount) throw EngineError("Invalid page number: " + std::to_string(entry));
    }
}

std::vector<std::uint8_t> copyInOrder(QPDF& source, const std::vector<int>& order, const CancelToken& cancel) {
    checkOrder(order, static_cast<int>(source.getAllPages().size()));
    QPDF result;
    startEmptyDocument(result);
    appendPages(result, source, order, cancel);
    // Runs after the pages exist in the result and receives the same order used to append them.
    keepDocumentStructure(result, source, order);
    // This is the last cancellation check; writing itself is not interrupted.
    cancel.throwIfCancelled();
    // The copies read their streams from the source while being written.
    return writeCopiedPdf(result);
}

}  // namespace

std::vector<std::uint8_t> reorderPages(const Document& document, const std::vector<int>& order,
                                       const ReorderOptions& options) {
    try {
        options.cancel.throwIfCancelled();
        return document.withQpdf([&](QPDF& source) { return copyInOrder(source, order, options.cancel); });
    } catch (...) {
        // Any failure leaves with this lead added to its message.
        rethrowWithLead("Failed to reorder pages: ");
    }
}

}  // namespace vellora::engine
