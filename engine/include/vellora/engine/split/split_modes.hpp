#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vellora/engine/core/cancel.hpp"
#include "vellora/engine/core/source_pdf.hpp"
#include "vellora/engine/split/split_document.hpp"

// The ways of choosing where a split cuts, besides pages picked one by one: every N pages, at the
// bookmarks, or by the size of the parts.
namespace vellora::engine {

// The split points that start a part every `pagesPerPart` pages: 1 + n, 1 + 2n, ...
std::vector<int> splitPointsEvery(int pageCount, int pagesPerPart);

// A bookmark title as a file name: characters that file systems refuse or treat specially
// (/ \ : * ? " < > |, control characters) become "_", runs of spaces one space, leading and
// trailing spaces and dots go, at most 120 bytes (never cutting a character), and names that
// Windows reserves (CON, NUL, COM1, ...) get a "_". Empty when nothing is left.
std::string fileNameFromTitle(const std::string& title);

// One part per bookmark at outline depth `level` (1: the top-level entries, 2: their children,
// ...) that leads to a page, starting at that page, named after the bookmark's title (made safe
// with fileNameFromTitle; "{base}_k" when nothing is left of it, " (2)", " (3)", ... added to a
// name already taken). Several bookmarks on one page give one part, named after the first; pages
// before the first bookmark form a part named after the file. Fails "The document has no
// bookmarks to split at" ("... at level L" for a deeper level) when no entry leads to a page.
std::vector<SplitPart> partsAtBookmarks(SourcePdf& source, int level = 1);

struct SizedSplit {
    std::vector<SplitPart> parts;  // named "{base}_1", "{base}_2", ...
    std::vector<int> oversizedPages;  // pages that alone are larger than the limit, each a part
};

// Consecutive parts, each as many pages as fit in `maxBytes` when written (measured by writing
// them, as the archive will), never over the limit unless one page alone is larger: that page
// is a part of its own and is listed. Cancelled "Split operation was cancelled"; other failures
// "Failed to split document: <reason>".
SizedSplit partsNoLargerThan(SourcePdf& source, std::uint64_t maxBytes, const CancelToken& cancel = {});

}  // namespace vellora::engine
