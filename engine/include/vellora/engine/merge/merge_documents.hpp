#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "vellora/engine/core/byte_sink.hpp"
#include "vellora/engine/core/cancel.hpp"
#include "vellora/engine/core/source_pdf.hpp"

// Joining whole documents, in the order given, into one new document.
namespace vellora::engine {

// The most the merged files may weigh together, as stored: 500 MiB.
inline constexpr std::uint64_t kMergeSizeLimit = 500ull * 1024 * 1024;

using MergeSources = std::vector<std::shared_ptr<SourcePdf>>;

// Fails with the first rule broken: "At least two documents are required for combining",
// "Total document size exceeds 500MB limit", "Document has no pages: <name>".
void validateDocuments(const MergeSources& sources);

struct MergeOptions {
    CancelToken cancel;
    // Copying the pages runs to 50 (after each document), writing them to 100 (estimated from
    // the bytes written against the sources' size, since the page data is read while writing).
    Progress progress;
};

// Every page of every source in order, copied as objects (content, resources, annotations);
// nothing else of the sources (outline, document information) is carried over, and the
// sources are only read. A source listed twice gives its pages twice. Pages are read from the
// sources while the result goes to the sink, so memory holds the copied page objects, not the
// documents. Fails as validateDocuments does, "Operation aborted" when cancelled, else
// "Failed to combine documents. Please try again."
void mergeDocuments(const MergeSources& sources, const ByteSink& sink, const MergeOptions& options = {});
std::vector<std::uint8_t> mergeDocuments(const MergeSources& sources, const MergeOptions& options = {});

// A source holding only `pages` (1-based, in the order given) of `source`, its outline, links
// and labels mended as when the other pages are deleted, named as the source: the part of a
// file that goes into a merge. Fails as deletePages does.
std::shared_ptr<SourcePdf> sourceOfPages(SourcePdf& source, const std::vector<int>& pages);

// The page order, in a merge of fronts then backs, that takes them alternately: front 1, back 1,
// front 2, back 2, ...; with `reverseBacks` the backs from the last (a duplex scan's second
// pass comes in reverse). Pages one side has beyond the other's come at the end.
std::vector<int> collatedOrder(int frontCount, int backCount, bool reverseBacks);

// Two documents, a scan's fronts and backs, joined page by page in collatedOrder: merged as
// mergeDocuments does, then put in order. Fails as mergeDocuments does.
std::vector<std::uint8_t> collateDocuments(const std::shared_ptr<SourcePdf>& fronts, const std::shared_ptr<SourcePdf>& backs,
                                           bool reverseBacks, const MergeOptions& options = {});

}  // namespace vellora::engine
