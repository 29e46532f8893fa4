/*
 * Parses a user's page list such as "1-3, 7, r2-z" into items holding two Bound values, and later
 * resolves them against a page count. parse checks only syntax; bounds written as "z" or "r<n>"
 * are stored with a true flag and turned into pages only by Bound::resolve, so one parsed list
 * serves documents of any length. pages expands the items in the order written, and distinctPages
 * sorts and deduplicates that expansion.
 */
#include "vellora/engine/core/page_ranges.hpp"

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>

namespace vellora::engine {

namespace {

// Far more pages than any document holds, so that the numbers never overflow.
constexpr int kLargestPageNumber = 100'000'000;

std::string withoutSpaces(std::string_view text) {
    std::string kept;
    for (char c : text) {
        if (!std::isspace(static_cast<unsigned char>(c))) kept.push_back(c);
    }
    return kept;
}

std::optional<int> wholeNumber(std::string_view digits) {
    // More than nine digits is refused before accumulating, so the value stays below 10^9 and the
    // int never overflows; "0000000001" is refused even though it means 1.
    if (digits.empty() || digits.size() > 9) return std::nullopt;
    int value = 0;
    for (char c : digits) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value <= kLargestPageNumber ? std::optional<int>(value) : std::nullopt;
}

[[noreturn]] void throwSyntax(const std::string& item) {
    throw PageRangeSyntaxError("Invalid page range: \"" + item + "\". Use page numbers and ranges such as 1-3, 7, 10-z");
}

}  // namespace

PageRanges PageRanges::parse(std::string_view text) {
    const std::string compact = withoutSpaces(text);
    PageRanges ranges;
    std::size_t start = 0;
    // The condition is <= so that the item after the last comma is read: "1,2" yields "1", then
    // "2", and start becomes 4 to end the loop. Empty input yields only an empty item, and the
    // list ends with "No pages given".
    while (start <= compact.size()) {
        const std::size_t comma = std::min(compact.find(',', start), compact.size());
        const std::string item = compact.substr(start, comma - start);
        start = comma + 1;
        // A trailing or doubled comma names nothing; it is what a user typing a list leaves.
        if (item.empty()) continue;
        const auto bound = [&item](std::string_view written) {
            Bound parsed;
            // A lone "z" is stored as {1, true}, the same Bound that "r1" produces.
            if (written.size() == 1 && std::tolower(static_cast<unsigned char>(written[0])) == 'z') {
                parsed = {1, true};
            } else if (!written.empty() && std::tolower(static_cast<unsigned char>(written[0])) == 'r') {
                const auto value = wholeNumber(written.substr(1));
                if (!value) throwSyntax(item);
                parsed = {*value, true};
            } else {
                const auto value = wholeNumber(written);
                if (!value) throwSyntax(item);
                parsed = {*value, false};
            }
            return parsed;
        };
        // Only the first dash splits the item: in "1-2-3", the part "2-3" reaches bound, fails as
        // a number, and the whole item is refused. A lone "-" gives two empty bounds and is
        // refused as well.
        const auto dash = item.find('-');
        if (dash == std::string::npos) {
            const Bound page = bound(item);
            ranges.items_.push_back({item, page, page, false});
        } else {
            ranges.items_.push_back({item, bound(std::string_view(item).substr(0, dash)),
                                     bound(std::string_view(item).substr(dash + 1)), true});
        }
    }
    if (ranges.items_.empty()) throw PageRangeSyntaxError("No pages given");
    return ranges;
}

std::vector<int> PageRanges::pages(int pageCount) const {
    std::vector<int> pages;
    for (const auto& item : items_) {
        const int first = item.first.resolve(pageCount);
        const int last = item.last.resolve(pageCount);
        const auto inside = [pageCount](int page) { return page >= 1 && page <= pageCount; };
        // Both ends are checked after resolving, so page 0 or a bound past the end fails with a
        // message that names the item and the document's page count.
        if (!inside(first) || !inside(last)) {
            throw EngineError(std::string(item.isRange ? "Invalid page range: " : "Invalid page number: ") + item.text +
                              ". Document has " + std::to_string(pageCount) + " pages.");
        }
        // A reversed range counts down: "5-3" gives 5, 4, 3. The loop stops on equality, so a
        // single page is added exactly once.
        const int step = first <= last ? 1 : -1;
        for (int page = first;; page += step) {
            pages.push_back(page);
            if (page == last) break;
        }
    }
    return pages;
}

std::vector<int> PageRanges::distinctPages(int pageCount) const {
    const auto named = pages(pageCount);
    // The set both removes repeats and sorts: "3,1-3" gives 3, 1, 2, 3 from pages and 1, 2, 3
    // here.
    const std::set<int> distinct(named.begin(), named.end());
    return {distinct.begin(), distinct.end()};
}

}  // namespace vellora::engine
