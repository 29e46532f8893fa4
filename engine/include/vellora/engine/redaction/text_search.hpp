#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "vellora/engine/core/cancel.hpp"

// Finding what to hide: words, regular expressions and ready patterns matched against the
// pages' text as it reads (across line breaks, hyphenation joined), each match with the boxes
// of its glyphs.
namespace vellora::engine::redaction {

enum class SearchMode {
    Words,              // a word or phrase, case-insensitive
    RegularExpression,  // ECMAScript syntax, case-sensitive
    Pattern,            // one of readyPatternNames()
};

struct SearchTerm {
    SearchMode mode = SearchMode::Words;
    std::string text;         // the words, the expression, or the pattern's name
    bool wholeWords = false;  // words only: a match must not begin or end inside a word
};

// "email", "phone", "iban" (check digits valid), "card" (payment card numbers passing the Luhn
// check), "date".
const std::vector<std::string>& readyPatternNames();

// A rectangle in an area record's frame: points from the bottom-left corner of the page's
// visible box, unrotated, y up.
struct MatchBox {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

struct TextMatch {
    int page = 0;          // 0-based
    std::string text;      // as the page reads, line breaks as spaces, hyphenation joined
    std::string before;    // up to a few words of context on either side
    std::string after;
    // One box per line the match lies on: the union of its glyph boxes there, plus a margin of
    // 1 point, within the page. A match broken over two lines has two.
    std::vector<MatchBox> boxes;
    MatchBox box;  // the union of `boxes`
};

// The search terms checked and compiled: a term with nothing to find, a regular expression that
// does not compile or an unknown pattern name fails with EngineError in our words.
class TextFinder {
public:
    explicit TextFinder(const std::vector<SearchTerm>& terms);
    ~TextFinder();
    TextFinder(TextFinder&&) noexcept;
    TextFinder& operator=(TextFinder&&) noexcept;

    struct Compiled;

    // The matches in a reading text (one wchar_t per character), as [start, end) character
    // ranges sorted by start, the same range once even when several terms find it.
    struct Range {
        std::size_t start = 0;
        std::size_t end = 0;
    };
    std::vector<Range> find(const std::wstring& reading) const;

private:
    std::vector<std::unique_ptr<Compiled>> terms_;
};

// Called after each page with the page number and the page count.
using SearchProgress = std::function<void(int processedPages, int totalPages)>;

// Every match of the terms on every page, in page order, then reading order. Pages are read on
// `threads` threads (0: one per core). Input that does not load fails with its loading reason;
// cancelled: the cancellation error.
std::vector<TextMatch> findText(std::span<const std::uint8_t> pdf, const std::vector<SearchTerm>& terms,
                                const SearchProgress& progress = {}, const CancelToken& cancel = {},
                                unsigned threads = 0);

}  // namespace vellora::engine::redaction
