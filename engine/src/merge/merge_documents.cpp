/*
 * Combines several source PDFs into one: the sources are checked, repeats reopened, every page of
 * each appended to an empty QPDF document, outlines and structure merged, and the result streamed
 * to a sink. Progress runs from 0 to 50 while pages are copied, by page count, and from 50 to 99
 * while writing, by bytes against the sources' total size, then reaches 100. Refusals keep their
 * own message; any other failure becomes one generic message with the detail attached. Collation
 * reuses the merge and then reorders the combined pages to interleave fronts and backs.
 */
#include "vellora/engine/merge/merge_documents.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

#include "core/page_copy.hpp"
#include "structure/document_structure.hpp"
#include "vellora/engine/core/document.hpp"
#include "vellora/engine/core/error.hpp"
#include "vellora/engine/delete_pages/delete_pages.hpp"
#include "vellora/engine/reorder/reorder_pages.hpp"

namespace vellora::engine {

namespace {

constexpr const char* kAborted = "Operation aborted";
constexpr const char* kFailed = "Failed to combine documents. Please try again.";

// Failures whose message the user sees as it is.
class MergeRefusal : public EngineError {
public:
    using EngineError::EngineError;
};

void throwIfAborted(const CancelToken& cancel) {
    if (cancel.cancelled()) throw MergeRefusal(kAborted);
}

void report(const Progress& progress, double percent) {
    // The value is clamped and rounded to the nearest integer, so 33.5 reports 34 and 120 reports
    // 100.
    if (progress) progress(static_cast<int>(std::lround(std::clamp(percent, 0.0, 100.0))));
}

void checkDocuments(const MergeSources& sources) {
    // Checks run in this order, so a list of one document is refused before its size or page count
    // is looked at.
    if (sources.size() < 2) throw MergeRefusal("At least two documents are required for combining");
    std::uint64_t total = 0;
    for (const auto& source : sources) total += source->size();
    if (total > kMergeSizeLimit) throw MergeRefusal("Total document size exceeds 500MB limit");
    for (const auto& source : sources) {
        if (source->pageCount() == 0) throw MergeRefusal("Document has no pages: " + source->name());
    }
}

// A source listed again is opened again, so that its pages copy as new objects instead of
// sharing the first copy's annotations.
MergeSources distinctSources(const MergeSources& sources) {
    MergeSources distinct;
    std::set<const SourcePdf*> seen;
    for (const auto& source : sources) {
        // insert reports false for a pointer already seen, so the second and every later listing
        // of one source gets a reopened copy of its own.
        distinct.push_back(seen.insert(source.get()).second ? source : source->reopen());
    }
    return distinct;
}

// The file's name without its ".pdf", as its entry in the merged outline.
std::string outlineTitle(const std::string& fileName) {
    // For "Report.PDF" (10 characters) the cut is at 6, the extension ".PDF" lowercases to ".pdf"
    // and the title is "Report"; names shorter than four characters are kept whole.
    const auto dot = fileName.size() >= 4 ? fileName.size() - 4 : std::string::npos;
    if (dot != std::string::npos) {
        std::string extension = fileName.substr(dot);
        for (auto& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (extension == ".pdf") return fileName.substr(0, dot);
    }
    return fileName;
}

void merge(const MergeSources& listed, const ByteSink& sink, const MergeOptions& options) {
    checkDocuments(listed);
    // The checks run on the sources as listed, before any reopening.
    const MergeSources sources = distinctSources(listed);
    QPDF result;
    startEmptyDocument(result);
    // The page total is a double so that done / total below is a fraction and not integer
    // division.
    double total = 0;
    std::uint64_t totalSize = 0;
    for (const auto& source : sources) {
        total += source->pageCount();
        totalSize += source->size();
    }
    double done = 0;
    std::vector<MergedInput> inputs;
    for (const auto& source : sources) {
        throwIfAborted(options.cancel);
        appendPages(result, source->qpdf(), 1, source->pageCount());
        inputs.push_back({&source->qpdf(), outlineTitle(source->name())});
        done += source->pageCount();
        report(options.progress, done / total * 50);
        // Cancellation is checked both before and after each copy, so an abort during a long copy
        // stops before the next progress report.
        throwIfAborted(options.cancel);
    }
    mergeDocumentStructure(result, inputs);
    int reported = 50;
    // The callback gets the bytes written so far: with 200 MB of sources and 120 MB written, 50 +
    // 30 reports 80; the cap of 49 keeps 100 for the end, max(1, ...) avoids dividing by zero, and
    // a report goes out only when the whole percent changes.
    writePdfTo(result, sink, [&](std::size_t written) {
        throwIfAborted(options.cancel);
        const int percent = 50 + static_cast<int>(std::min(49.0, 50.0 * written / std::max<double>(1, totalSize)));
        if (percent != reported) report(options.progress, reported = percent);
    });
    report(options.progress, 100);
}

}  // namespace

void validateDocuments(const MergeSources& sources) { checkDocuments(sources); }

void mergeDocuments(const MergeSources& sources, const ByteSink& sink, const MergeOptions& options) {
    try {
        merge(sources, sink, options);
    } catch (const MergeRefusal& refusal) {
        // Caught ahead of the broader handlers, so a refusal's own message reaches the user
        // instead of the generic one.
        throw EngineError(refusal.what());
    } catch (const std::exception& error) {
        // The user is told only that it failed; what went wrong stays with the error.
        throw EngineError(kFailed, detailOf(error));
    } catch (...) {
        throw EngineError(kFailed);
    }
}

std::vector<std::uint8_t> mergeDocuments(const MergeSources& sources, const MergeOptions& options) {
    std::vector<std::uint8_t> bytes;
    mergeDocuments(sources, appendTo(bytes), options);
    return bytes;
}

std::shared_ptr<SourcePdf> sourceOfPages(SourcePdf& source, const std::vector<int>& pages) {
    auto bytes = std::make_shared<std::vector<std::uint8_t>>();
    // The pages handed over are passed to deletePages, its output is collected in a fresh buffer,
    // and that buffer is loaded as a new source under the same name.
    deletePages(source, pages, appendTo(*bytes));
    return SourcePdf::fromBytes(source.name(), std::move(bytes));
}

std::vector<int> collatedOrder(int frontCount, int backCount, bool reverseBacks) {
    std::vector<int> order;
    for (int index = 0; index < std::max(frontCount, backCount); ++index) {
        if (index < frontCount) order.push_back(index + 1);
        // Fronts 3, backs 2, reversed gives 1, 5, 2, 4, 3; not reversed gives 1, 4, 2, 5, 3. The
        // longer side's extra pages follow at the end.
        if (index < backCount) order.push_back(frontCount + (reverseBacks ? backCount - index : index + 1));
    }
    return order;
}

std::vector<std::uint8_t> collateDocuments(const std::shared_ptr<SourcePdf>& fronts, const std::shared_ptr<SourcePdf>& backs,
                                           bool reverseBacks, const MergeOptions& options) {
    // Fronts are merged first, so the backs sit at positions frontCount + 1 onward, as
    // collatedOrder expects.
    auto merged = Document::load(mergeDocuments({fronts, backs}, options));
    try {
        return reorderPages(*merged, collatedOrder(fronts->pageCount(), backs->pageCount(), reverseBacks), {options.cancel});
    } catch (const std::exception& error) {
        // A cancellation during reordering is reported with the same message as one during the
        // merge.
        if (isCancellation(error)) throw EngineError(kAborted);
        throw EngineError(kFailed, detailOf(error));
    }
}

}  // namespace vellora::engine
