/*
 * Compares two PDF files by word-set similarity, either page by page or with every page joined
 * into one. Both files must carry the PDF media type. Each file is extracted to per-page
 * normalized text and blocks, and extraction progress is relabelled by stage. Pages that differ
 * keep their raw blocks and are marked diffPending; their block diff is computed only when
 * resolvePendingDiff is called. Pages present in one file only get their diff at once.
 */
#include "vellora/engine/compare/compare_documents.hpp"

#include <algorithm>

#include "vellora/engine/compare/text_extraction.hpp"
#include "vellora/engine/core/error.hpp"

namespace vellora::engine {

namespace {

constexpr const char* kPdfMediaType = "application/pdf";

void refuseNonPdfTypes(const CompareFile& base, const CompareFile& compare) {
    // Both media types must equal the constant exactly, or the whole comparison is refused before
    // any extraction.
    if (base.mediaType != kPdfMediaType || compare.mediaType != kPdfMediaType) throw EngineError(kBothFilesMustBePdfs);
}

void report(const CompareOptions& options, const char* stage, int processed, int total) {
    if (options.onProgress) options.onProgress({stage, processed, total});
}

ExtractedDocument extract(const CompareFile& file, const char* stage, const CompareOptions& options) {
    return extractPdfContent(
        file.bytes, [&](int processed, int total) { report(options, stage, processed, total); }, options.cancel);
}

std::pair<ExtractedDocument, ExtractedDocument> extractBoth(const CompareFile& base, const CompareFile& compare,
                                                            const CompareOptions& options) {
    // Base is extracted in full before compare, so every loading-base report comes before any
    // loading-compare one.
    auto baseContent = extract(base, "loading-base", options);
    return {std::move(baseContent), extract(compare, "loading-compare", options)};
}

// Equal word sets: nothing to show. Otherwise the blocks wait for their difference.
PageResult scored(int pageNumber, double similarity, std::vector<TextBlock> base, std::vector<TextBlock> compare) {
    PageResult result;
    result.pageNumber = pageNumber;
    // Only an exact similarity of 1 counts as a match. A Match page drops its blocks and gets no
    // diffBlocks.
    result.status = similarity == 1 ? PageStatus::Match : PageStatus::Modified;
    result.similarity = similarity;
    if (result.status == PageStatus::Modified) {
        result.rawBaseBlocks = std::move(base);
        result.rawCompareBlocks = std::move(compare);
        result.diffPending = true;
    }
    return result;
}

// A page only one file has: similarity 0 and its difference known at once.
PageResult unpaired(int pageNumber, PageStatus status, DiffPair diff) {
    PageResult result;
    result.pageNumber = pageNumber;
    result.status = status;
    result.diffBlocks = std::move(diff);
    return result;
}

}  // namespace

const char* pageStatusName(PageStatus status) {
    switch (status) {
        case PageStatus::Match: return "match";
        case PageStatus::Modified: return "modified";
        case PageStatus::Missing: return "missing";
        case PageStatus::Added: return "added";
    }
    // Reached only for a value outside the enumerators.
    return "match";
}

ComparisonResult compareDocuments(const CompareFile& base, const CompareFile& compare, const CompareOptions& options) {
    refuseNonPdfTypes(base, compare);
    if (!options.compareByPages) return compareDocumentsAsWhole(base, compare, options);
    auto [baseContent, compareContent] = extractBoth(base, compare, options);

    ComparisonResult result{baseContent.totalPages, compareContent.totalPages, {}};
    // Runs to the longer document. Example: with 3 base pages and 5 compare pages, pages 1 to 3
    // are scored, and pages 4 and 5 are Added with every compare block marked Added. Two empty
    // documents give no page results.
    const int pages = std::max(result.basePageCount, result.comparePageCount);
    for (int n = 1; n <= pages; ++n) {
        report(options, "comparing", n, pages);
        const auto index = static_cast<std::size_t>(n - 1);
        const bool inBase = n <= result.basePageCount;
        const bool inCompare = n <= result.comparePageCount;
        if (inBase && inCompare) {
            // The blocks are moved out of the extracted pages, which are not read again.
            auto& a = baseContent.pages[index];
            auto& b = compareContent.pages[index];
            result.pageResults.push_back(
                scored(n, wordSetSimilarity(a.normalized, b.normalized), std::move(a.blocks), std::move(b.blocks)));
        } else if (inBase) {
            result.pageResults.push_back(unpaired(
                n, PageStatus::Missing, {markBlocks(std::move(baseContent.pages[index].blocks), DiffType::Removed), {}}));
        } else {
            result.pageResults.push_back(unpaired(
                n, PageStatus::Added, {{}, markBlocks(std::move(compareContent.pages[index].blocks), DiffType::Added)}));
        }
    }
    return result;
}

ComparisonResult compareDocumentsAsWhole(const CompareFile& base, const CompareFile& compare,
                                         const CompareOptions& options) {
    refuseNonPdfTypes(base, compare);
    auto [baseContent, compareContent] = extractBoth(base, compare, options);
    const auto joined = [](ExtractedDocument& document, std::string& text, std::vector<TextBlock>& blocks) {
        for (std::size_t i = 0; i < document.pages.size(); ++i) {
            // A single space goes only between pages. Example: pages "a b" and "c" join to "a b
            // c".
            if (i > 0) text += ' ';
            text += document.pages[i].normalized;
            auto& pageBlocks = document.pages[i].blocks;
            blocks.insert(blocks.end(), std::make_move_iterator(pageBlocks.begin()), std::make_move_iterator(pageBlocks.end()));
        }
    };
    std::string baseText, compareText;
    std::vector<TextBlock> baseBlocks, compareBlocks;
    joined(baseContent, baseText, baseBlocks);
    joined(compareContent, compareText, compareBlocks);
    // Progress is reported once, as 1 of 1. The single PageResult numbered 1 holds everything,
    // while both real page counts are still returned.
    report(options, "comparing", 1, 1);
    return {baseContent.totalPages, compareContent.totalPages,
            {scored(1, wordSetSimilarity(baseText, compareText), std::move(baseBlocks), std::move(compareBlocks))}};
}

bool hasDifferences(const PageResult& result) {
    if (result.status != PageStatus::Match) return true;
    // Reached only for Match pages. Without diffBlocks they have no differences; otherwise any
    // block not marked Match counts.
    if (!result.diffBlocks) return false;
    const auto marked = [](const std::vector<DiffBlock>& blocks) {
        return std::any_of(blocks.begin(), blocks.end(), [](const DiffBlock& block) { return block.diffType != DiffType::Match; });
    };
    return marked(result.diffBlocks->baseBlocks) || marked(result.diffBlocks->compareBlocks);
}

void resolvePendingDiff(PageResult& result) {
    // A second call does nothing, because diffPending is cleared below. Pages without pending work
    // are left as they are.
    if (!result.diffPending || result.diffBlocks) return;
    result.diffBlocks = computeDiffOverlay(result.rawBaseBlocks, result.rawCompareBlocks);
    // The raw blocks are freed once the overlay exists.
    result.rawBaseBlocks.clear();
    result.rawCompareBlocks.clear();
    result.diffPending = false;
}

}  // namespace vellora::engine
