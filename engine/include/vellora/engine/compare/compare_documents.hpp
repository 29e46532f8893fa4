#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vellora/engine/compare/text_diff.hpp"
#include "vellora/engine/core/cancel.hpp"

// Comparing the text of an original ("base") and a new version ("compare") of a document.
namespace vellora::engine {

inline constexpr const char* kBothFilesMustBePdfs = "Both files must be valid PDFs";

enum class PageStatus { Match, Modified, Missing, Added };
const char* pageStatusName(PageStatus status);

struct PageResult {
    int pageNumber = 0;
    PageStatus status = PageStatus::Match;
    double similarity = 0;
    // The word difference once computed; "missing" and "added" pages have it at once.
    std::optional<DiffPair> diffBlocks;
    // Both pages' blocks while the difference is still to be computed (`diffPending`).
    std::vector<TextBlock> rawBaseBlocks;
    std::vector<TextBlock> rawCompareBlocks;
    bool diffPending = false;
};

struct ComparisonResult {
    int basePageCount = 0;
    int comparePageCount = 0;
    std::vector<PageResult> pageResults;
};

struct CompareProgress {
    std::string stage;  // "loading-base", "loading-compare" or "comparing"
    int processedPages = 0;
    int totalPages = 0;
};

struct CompareOptions {
    bool compareByPages = true;
    std::function<void(const CompareProgress&)> onProgress;
    CancelToken cancel;
};

// A picked file: its media type and its bytes.
struct CompareFile {
    std::string mediaType;
    std::span<const std::uint8_t> bytes;
};

// Page n against page n; with `compareByPages` false, compareDocumentsAsWhole. Fails with
// kBothFilesMustBePdfs before reading anything when either media type is not
// "application/pdf".
ComparisonResult compareDocuments(const CompareFile& base, const CompareFile& compare, const CompareOptions& options);
// Every page of each file joined into one text: one page result numbered 1.
ComparisonResult compareDocumentsAsWhole(const CompareFile& base, const CompareFile& compare,
                                         const CompareOptions& options);

// Whether the page has a textual difference to show: its status is not "match", or its
// difference marks a word.
bool hasDifferences(const PageResult& result);

// The page's difference computed in place (raw blocks dropped), if it is still pending.
void resolvePendingDiff(PageResult& result);

}  // namespace vellora::engine
