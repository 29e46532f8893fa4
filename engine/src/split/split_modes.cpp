/*
 * Plans splits that are not given as explicit points. splitPointsEvery yields points for parts of
 * a fixed length. partsAtBookmarks makes one named part per page that an outline entry at a chosen
 * depth points to. partsNoLargerThan searches for the longest runs of pages whose written size
 * stays within a byte limit, measuring each candidate with writeRange. fileNameFromTitle and
 * unusedName turn bookmark titles into distinct file names.
 */
#include "vellora/engine/split/split_modes.hpp"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include <qpdf/QPDFOutlineDocumentHelper.hh>

#include "split/range_writing.hpp"
#include "vellora/engine/core/error.hpp"

namespace vellora::engine {

namespace {

constexpr std::size_t kLongestFileName = 120;

std::string lowerCase(std::string text) {
    for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Checks only the text before the first dot, ignoring case, so "Con.txt" and "LPT1" both count.
bool reservedOnWindows(const std::string& name) {
    static const std::set<std::string> reserved = {"con",  "prn",  "aux",  "nul",  "com1", "com2", "com3", "com4",
                                                   "com5", "com6", "com7", "com8", "com9", "lpt1", "lpt2", "lpt3",
                                                   "lpt4", "lpt5", "lpt6", "lpt7", "lpt8", "lpt9"};
    return reserved.contains(lowerCase(name.substr(0, name.find('.'))));
}

// The entries `level` deep (1: top level), in outline order.
void collectAtLevel(std::vector<QPDFOutlineObjectHelper> entries, int level, std::vector<QPDFOutlineObjectHelper>& found) {
    for (auto& entry : entries) {
        if (level == 1) {
            found.push_back(entry);
        } else {
            collectAtLevel(entry.getKids(), level - 1, found);
        }
    }
}

// `wanted`, or "wanted (2)", "wanted (3)", ... when a name differing only in case is taken.
std::string unusedName(const std::string& wanted, std::set<std::string>& taken) {
    std::string name = wanted;
    // Comparison ignores case: with "Intro" taken, "intro" becomes "intro (2)".
    for (int copy = 2; taken.contains(lowerCase(name)); ++copy) name = wanted + " (" + std::to_string(copy) + ")";
    taken.insert(lowerCase(name));
    return name;
}

}  // namespace

std::vector<int> splitPointsEvery(int pageCount, int pagesPerPart) {
    std::vector<int> points;
    // A pagesPerPart below 1 counts as 1. For 10 pages at 4 per part, the points are 5 and 9,
    // giving parts 1–4, 5–8 and 9–10.
    for (int start = 1 + std::max(1, pagesPerPart); start <= pageCount; start += std::max(1, pagesPerPart)) {
        points.push_back(start);
    }
    return points;
}

std::string fileNameFromTitle(const std::string& title) {
    std::string name;
    for (char c : title) {
        const auto byte = static_cast<unsigned char>(c);
        // Runs of whitespace collapse to one space, and leading whitespace is dropped.
        const bool space = byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r';
        if (space) {
            if (!name.empty() && name.back() != ' ') name.push_back(' ');
        } else if (byte < 0x20 || byte == 0x7f || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos) {
            name.push_back('_');
        } else {
            name.push_back(c);
        }
    }
    const auto trim = [&name] {
        // Strips leading and trailing spaces and dots; a name made only of these becomes empty.
        const auto first = name.find_first_not_of(" .");
        if (first == std::string::npos) {
            name.clear();
            return;
        }
        name = name.substr(first, name.find_last_not_of(" .") - first + 1);
    };
    trim();
    if (name.size() > kLongestFileName) {
        std::size_t cut = kLongestFileName;
        // Never end inside a character: step back over UTF-8 continuation bytes.
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name.resize(cut);
        trim();
    }
    if (!name.empty() && reservedOnWindows(name)) name += "_";
    return name;
}

std::vector<SplitPart> partsAtBookmarks(SourcePdf& source, int level) {
    QPDF& document = source.qpdf();
    std::map<QPDFObjGen, int> pageNumbers;
    int number = 0;
    // Gives each page object its one-based position, so a bookmark's destination can be turned
    // into a page number.
    for (auto& page : document.getAllPages()) pageNumbers[page.getObjGen()] = ++number;
    QPDFOutlineDocumentHelper outline(document);
    std::vector<QPDFOutlineObjectHelper> entries;
    collectAtLevel(outline.getTopLevelOutlines(), level, entries);
    // The first title named for each page that starts a part.
    std::map<int, std::string> titles;
    for (auto& entry : entries) {
        const auto found = pageNumbers.find(entry.getDestPage().getObjGen());
        // emplace keeps the first title for each page. Bookmarks whose destination is not a page
        // of this document are ignored.
        if (found != pageNumbers.end()) titles.emplace(found->second, entry.getTitle());
    }
    if (titles.empty()) {
        throw EngineError(level == 1 ? "The document has no bookmarks to split at"
                                     : "The document has no bookmarks to split at at level " + std::to_string(level));
    }
    const std::string base = splitBaseName(source.name());
    // Pages before the first bookmarked page form a part named after the file.
    if (!titles.contains(1)) titles.emplace(1, base);
    std::vector<SplitPart> parts;
    std::set<std::string> taken;
    for (auto it = titles.begin(); it != titles.end(); ++it) {
        const auto next = std::next(it);
        std::string name = fileNameFromTitle(it->second);
        // A title that cleans to nothing falls back to base_N, where N is the part's position.
        if (name.empty()) name = base + "_" + std::to_string(parts.size() + 1);
        parts.push_back({{it->first, next == titles.end() ? source.pageCount() : next->first - 1}, unusedName(name, taken)});
    }
    return parts;
}

SizedSplit partsNoLargerThan(SourcePdf& source, std::uint64_t maxBytes, const CancelToken& cancel) {
    try {
        const int pageCount = source.pageCount();
        const auto check = [&cancel] {
            if (cancel.cancelled()) throw EngineError("Split operation was cancelled");
        };
        SizedSplit split;
        std::vector<PageRange> ranges;
        // If the whole document fits, the result is one part, which splitPageRanges also writes as
        // the whole.
        if (writeWhole(source).size() <= maxBytes) {
            ranges.push_back({1, pageCount});
        } else {
            const auto fits = [&](int start, int end) {
                check();
                return writeRange(source.qpdf(), {start, end}).size() <= maxBytes;
            };
            for (int start = 1; start <= pageCount;) {
                // A first part of every page would be written as the whole document, which is
                // larger than the limit.
                const int lastEnd = start == 1 ? pageCount - 1 : pageCount;
                // A page too large on its own becomes a part by itself and is recorded as
                // oversized. So does the only page of a one-page document, which the
                // whole-document check already found too large.
                if (lastEnd < start || !fits(start, start)) {
                    split.oversizedPages.push_back(start);
                    ranges.push_back({start, start});
                    ++start;
                    continue;
                }
                // Double the part while it fits, then halve the gap to the first size that does not.
                int good = start;
                // good is the last end known to fit, and bad is the first end known not to fit, or
                // one past lastEnd. Example: starting at page 1, where ends up to 5 fit and
                // lastEnd is 9, lengths 2 and 4 fit (good 4) and length 8 fails (bad 8). Halving
                // then tries end 6, which fails (bad 6), and end 5, which fits (good 5), giving
                // the part 1–5.
                int bad = lastEnd + 1;
                for (int length = 2; start + length - 1 <= lastEnd; length *= 2) {
                    if (!fits(start, start + length - 1)) {
                        bad = start + length - 1;
                        break;
                    }
                    good = start + length - 1;
                }
                while (bad - good > 1) {
                    const int middle = good + (bad - good) / 2;
                    (fits(start, middle) ? good : bad) = middle;
                }
                ranges.push_back({start, good});
                start = good + 1;
            }
        }
        split.parts = numberedParts(source.name(), ranges);
        return split;
    } catch (...) {
        rethrowWithPrefix("Failed to split document");
    }
}

}  // namespace vellora::engine
