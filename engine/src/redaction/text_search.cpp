/*
 * Compiles search terms into one finder and reports where they match in a PDF's text, with context
 * and page boxes. A TextFinder turns each term (plain words, an ECMAScript expression or a named
 * ready pattern) into a Compiled searcher, then finds ranges in a page's reading text. findText
 * reads every page's `/Rotate` through QPDF, builds each page's reading text from its glyphs, and
 * searches it. Each found range is traced back through `reading.source` to glyph boxes, which are
 * joined line by line. Those boxes are moved from the displayed page into the area frame, and page
 * results are collected in the order readPagesInOrder hands them over.
 */
#include "vellora/engine/redaction/text_search.hpp"

#include <glib.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <map>
#include <regex>

#include "compare/page_glyphs.hpp"
#include "core/pdf_loading.hpp"
#include "pipeline/page_frame.hpp"
#include "redaction/ready_patterns.hpp"
#include "redaction/reading_text.hpp"
#include "vellora/engine/core/error.hpp"

namespace vellora::engine::redaction {

namespace {

// Each line box grows by this much on every side, then is clamped to the page, so marks cover
// glyph edges.
constexpr double kMatchMargin = 1;      // points around a match's glyphs
// Context runs up to this many characters and is then cut back to whole words.
constexpr std::size_t kContextLength = 40;  // characters of context on either side

// Maps each character to exactly one lowered character, so the result keeps the input's length. An
// index found in the lowered text therefore points at the same character in the original reading,
// which findIn relies on.
std::wstring lowered(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(g_unichar_tolower(static_cast<gunichar>(c)));
    return text;
}

// The words with each run of white space one space, without spaces at either end.
std::wstring phraseOf(const std::string& words) {
    // Example: "  Jane\t Doe " becomes "jane doe", ready for a case-insensitive search of the
    // lowered reading text.
    std::wstring phrase;
    for (wchar_t c : wideOf(words)) {
        const bool space = g_unichar_isspace(static_cast<gunichar>(c));
        // Drops leading white space and any white space right after a space already kept.
        if (space && (phrase.empty() || phrase.back() == L' ')) continue;
        phrase.push_back(space ? L' ' : c);
    }
    // At most one trailing space can remain here, because runs were already collapsed.
    if (!phrase.empty() && phrase.back() == L' ') phrase.pop_back();
    return lowered(phrase);
}

// Letters and digits as GLib classifies them, plus underscore; used only for the whole-word
// boundary test.
bool isWordCharacter(wchar_t c) { return g_unichar_isalnum(static_cast<gunichar>(c)) || c == L'_'; }

// Our own words for what the expression library found wrong.
std::string regexProblem(std::regex_constants::error_type code) {
    using namespace std::regex_constants;
    switch (code) {
        case error_paren: return "a parenthesis is not closed or not opened";
        case error_brack: return "a bracket [ ] is not closed";
        case error_brace: return "a brace { } is not closed";
        case error_badbrace: return "a repetition {n,m} is not valid";
        case error_range: return "a character range is not valid";
        case error_escape: return "an escape with \\ is not valid";
        case error_badrepeat: return "a repetition (*, +, ? or {n}) follows nothing it can repeat";
        case error_backref: return "a back-reference names no group";
        case error_collate:
        case error_ctype: return "a character class is not known";
        case error_complexity:
        case error_stack: return "the expression is too complex";
        default: return "the expression is not valid";
    }
}

}  // namespace

// One term ready to search. `mode` decides which fields are used: `phrase` and `wholeWords` for
// words, `expression` for a regular expression, `pattern` for a ready pattern.
struct TextFinder::Compiled {
    SearchMode mode = SearchMode::Words;
    std::wstring phrase;  // words, lowered
    bool wholeWords = false;
    std::wregex expression;
    const ReadyPattern* pattern = nullptr;

    // Appends half-open ranges of reading-text indices to `found`, without sorting or
    // de-duplicating. Words are searched in the lowered text; expressions run on the original
    // reading.
    void findIn(const std::wstring& reading, const std::wstring& readingLowered, std::vector<Range>& found) const {
        if (mode == SearchMode::Words) {
            // The next search starts one past the last hit, so overlapping hits are all kept: "aa"
            // in "aaa" gives starts 0 and 1.
            for (std::size_t at = readingLowered.find(phrase); at != std::wstring::npos;
                 at = readingLowered.find(phrase, at + 1)) {
                const std::size_t end = at + phrase.size();
                // Boundaries are tested on the original reading. "cat" inside "concat" is skipped
                // because 'n' precedes it, while "cat." passes because '.' is not a word
                // character.
                if (wholeWords && ((at > 0 && isWordCharacter(reading[at - 1])) ||
                                   (end < reading.size() && isWordCharacter(reading[end])))) {
                    continue;
                }
                found.push_back({at, end});
            }
            return;
        }
        const std::wregex& re = pattern ? pattern->expression : expression;
        for (std::wsregex_iterator it(reading.begin(), reading.end(), re), end; it != end; ++it) {
            const auto start = static_cast<std::size_t>(it->position(0));
            std::size_t length = static_cast<std::size_t>(it->length(0));
            // A ready pattern may reject a hit (no value) or keep only its valid prefix, which
            // shortens the range to that length.
            if (pattern) {
                const auto valid = pattern->validPrefix(std::wstring_view(reading).substr(start, length));
                if (!valid) continue;
                length = *valid;
            }
            // Zero-length hits, such as those "a*" gives at every position, mark nothing and are
            // dropped.
            if (length > 0) found.push_back({start, start + length});
        }
    }
};

// The first bad term throws, so no finder is built from a partly valid list. An empty list, empty
// words, an empty or invalid expression and an unknown pattern name are all rejected.
TextFinder::TextFinder(const std::vector<SearchTerm>& terms) {
    if (terms.empty()) throw EngineError("Nothing to search for: give words, an expression or a pattern");
    for (const auto& term : terms) {
        auto compiled = std::make_unique<Compiled>();
        compiled->mode = term.mode;
        switch (term.mode) {
            case SearchMode::Words:
                compiled->phrase = phraseOf(term.text);
                compiled->wholeWords = term.wholeWords;
                if (compiled->phrase.empty()) throw EngineError("Nothing to search for: the words are empty");
                break;
            case SearchMode::RegularExpression:
                if (term.text.empty()) throw EngineError("Nothing to search for: the regular expression is empty");
                try {
                    compiled->expression = std::wregex(wideOf(term.text), std::regex_constants::ECMAScript);
                } catch (const std::regex_error& error) {
                    // The user sees the plain-words problem; the library's own message goes along
                    // as detail.
                    throw EngineError("Invalid regular expression: " + regexProblem(error.code()), error.what());
                }
                break;
            case SearchMode::Pattern:
                compiled->pattern = readyPattern(term.text);
                if (!compiled->pattern) {
                    std::string known;
                    // Lists the known names separated by ", " so the message shows what would have
                    // been accepted.
                    for (const auto& name : readyPatternNames()) known += (known.empty() ? "" : ", ") + name;
                    throw EngineError("Unknown pattern \"" + term.text + "\" (known: " + known + ")");
                }
                break;
        }
        terms_.push_back(std::move(compiled));
    }
}

// Defaulted here, where Compiled is a complete type, which destroying and moving the unique_ptr
// members requires.
TextFinder::~TextFinder() = default;
TextFinder::TextFinder(TextFinder&&) noexcept = default;
TextFinder& TextFinder::operator=(TextFinder&&) noexcept = default;

// Lowers the reading once for all terms. Hits are then ordered by start, then end, and exact
// duplicates are removed. Example: two terms both finding [5,9) give one range, while [5,9) and
// [5,12) both stay.
std::vector<TextFinder::Range> TextFinder::find(const std::wstring& reading) const {
    const std::wstring readingLowered = lowered(reading);
    std::vector<Range> found;
    for (const auto& term : terms_) term->findIn(reading, readingLowered, found);
    std::sort(found.begin(), found.end(),
              [](const Range& a, const Range& b) { return a.start != b.start ? a.start < b.start : a.end < b.end; });
    found.erase(std::unique(found.begin(), found.end(),
                            [](const Range& a, const Range& b) { return a.start == b.start && a.end == b.end; }),
                found.end());
    return found;
}

const std::vector<std::string>& readyPatternNames() {
    static const std::vector<std::string> names{"email", "phone", "iban", "card", "date"};
    return names;
}

namespace {

// One page's matches, the unit passed from the page reader to the collector.
struct PageMatches {
    std::vector<TextMatch> matches;
};

// The context on one side: whole words only, up to about kContextLength characters.
std::string contextBefore(const std::wstring& reading, std::size_t start) {
    // Starts up to kContextLength characters back; unless that is the text's start, it moves
    // forward to the next word start. Example: start 100 begins at 60, then steps right until the
    // character before it is a space. With no space in between, the context is empty.
    std::size_t from = start > kContextLength ? start - kContextLength : 0;
    if (from > 0) {
        while (from < start && reading[from - 1] != L' ') ++from;
    }
    return encodeUtf8(std::wstring_view(reading).substr(from, start - from));
}

std::string contextAfter(const std::wstring& reading, std::size_t end) {
    // Mirrors contextBefore: unless the window reaches the text's end, it steps back to a space,
    // and that space is excluded from the context.
    std::size_t to = std::min(reading.size(), end + kContextLength);
    if (to < reading.size()) {
        while (to > end && reading[to] != L' ') --to;
    }
    return encodeUtf8(std::wstring_view(reading).substr(end, to - end));
}

// The smallest box holding both, given by its lower-left corner plus width and height.
MatchBox joined(const MatchBox& a, const MatchBox& b) {
    const double left = std::min(a.x, b.x);
    const double bottom = std::min(a.y, b.y);
    const double right = std::max(a.x + a.width, b.x + b.width);
    const double top = std::max(a.y + a.height, b.y + b.height);
    return {left, bottom, right - left, top - bottom};
}

// The glyphs of a match line by line: each line's glyph boxes joined, widened by the margin
// within the displayed page, and turned into the area frame.
std::vector<MatchBox> boxesOf(const PageGlyphs& glyphs, const std::u32string& characters,
                              const std::vector<std::size_t>& lineOf, const ReadingText& reading,
                              const TextFinder::Range& range, const PageFrame& frame) {
    // Keyed by line number so boxes come out in line order, one per line the match touches.
    struct Edges {
        double left, top, right, bottom;  // the displayed page, y downwards
    };
    std::map<std::size_t, Edges> lines;
    // Skips glyph indices without a box and white-space glyphs. Corners are ordered first, because
    // a box's two points may come in either order.
    auto add = [&](std::size_t glyph) {
        if (glyph >= glyphs.boxes.size() || g_unichar_isspace(static_cast<gunichar>(characters[glyph]))) return;
        const auto& b = glyphs.boxes[glyph];
        const double left = std::min(b.x1, b.x2), right = std::max(b.x1, b.x2);
        const double top = std::min(b.y1, b.y2), bottom = std::max(b.y1, b.y2);
        // A line's first glyph sets its edges, and each later glyph on that line widens them.
        auto [it, fresh] = lines.try_emplace(lineOf[glyph], Edges{left, top, right, bottom});
        if (!fresh) {
            auto& r = it->second;
            r = {std::min(r.left, left), std::min(r.top, top), std::max(r.right, right), std::max(r.bottom, bottom)};
        }
    };
    std::size_t previous = 0;
    for (std::size_t i = range.start; i < range.end; ++i) {
        const std::size_t glyph = reading.source[i];
        // Glyphs the reading text left out inside a match (a hyphen joined away) are the match's.
        if (i > range.start) {
            // Example: consecutive reading characters from glyphs 10 and 13 also add glyphs 11 and
            // 12. The first character has no predecessor and adds only itself.
            for (std::size_t between = previous + 1; between < glyph; ++between) add(between);
        }
        add(glyph);
        previous = glyph;
    }
    std::vector<MatchBox> boxes;
    for (const auto& [line, r] : lines) {
        // Boxes that shrink to nothing after clamping to the page are dropped.
        const double left = std::max(0.0, r.left - kMatchMargin);
        const double top = std::max(0.0, r.top - kMatchMargin);
        const double right = std::min(glyphs.width, r.right + kMatchMargin);
        const double bottom = std::min(glyphs.height, r.bottom + kMatchMargin);
        if (right <= left || bottom <= top) continue;
        const EffectArea area = areaOfDisplayed(frame, DisplayedRect{left, top, right - left, bottom - top});
        boxes.push_back({area.x, area.y, area.width, area.height});
    }
    return boxes;
}

PageMatches matchesOnPage(const TextFinder& finder, PageGlyphs&& glyphs, int rotation) {
    PageMatches result;
    // Characters are indexed with glyph indices here and in boxesOf, so code point i is taken as
    // glyph i.
    const std::u32string characters = decodeUtf8(glyphs.text);
    const ReadingText reading = readingTextOf(characters);
    const auto ranges = finder.find(reading.text);
    // Returning early skips the line numbering on pages without hits.
    if (ranges.empty()) return result;
    // A glyph's line counts the '\n' characters before it; a newline itself belongs to the line it
    // ends.
    std::vector<std::size_t> lineOf(characters.size());
    std::size_t line = 0;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        lineOf[i] = line;
        if (characters[i] == U'\n') ++line;
    }
    const PageFrame frame = frameOfViewport(ViewportSize{glyphs.width, glyphs.height, rotation});
    for (const auto& range : ranges) {
        TextMatch match;
        // Glyph pages are numbered from 1; matches are numbered from 0.
        match.page = glyphs.pageNumber - 1;
        match.text = encodeUtf8(std::wstring_view(reading.text).substr(range.start, range.end - range.start));
        match.before = contextBefore(reading.text, range.start);
        match.after = contextAfter(reading.text, range.end);
        match.boxes = boxesOf(glyphs, characters, lineOf, reading, range, frame);
        if (match.boxes.empty()) continue;  // text without glyphs on the page: nothing to mark
        // The match box is the union of all its line boxes.
        match.box = match.boxes.front();
        for (const auto& box : match.boxes) match.box = joined(match.box, box);
        result.matches.push_back(std::move(match));
    }
    return result;
}

// The turn of every page as displayed; the rasteriser applies it without telling it.
std::vector<int> pageRotations(std::span<const std::uint8_t> pdf) {
    QPDF qpdf;
    loadPdf(qpdf, {pdf, std::nullopt});
    std::vector<int> rotations;
    for (auto& page : QPDFPageDocumentHelper(qpdf).getAllPages()) {
        auto rotate = page.getAttribute("/Rotate", false);
        const long turn = rotate.isNumber() ? std::lround(rotate.getNumericValue()) : 0;
        const int normalised = static_cast<int>(((turn % 360) + 360) % 360);
        rotations.push_back(normalised % 90 == 0 ? normalised : 0);
    }
    return rotations;
}

}  // namespace

std::vector<TextMatch> findText(std::span<const std::uint8_t> pdf, const std::vector<SearchTerm>& terms,
                                const SearchProgress& progress, const CancelToken& cancel, unsigned threads) {
    // Terms are compiled before the PDF is loaded, so a bad term fails first.
    const TextFinder finder(terms);
    const std::vector<int> rotations = pageRotations(pdf);
    PageGlyphSource source = openPageGlyphSource(pdf, threads);
    std::vector<TextMatch> matches;
    readPagesInOrder<PageMatches>(
        source, cancel,
        [&](PageGlyphs&& glyphs) {
            const auto index = static_cast<std::size_t>(glyphs.pageNumber - 1);
            // A page beyond the rotation list is treated as unturned.
            return matchesOnPage(finder, std::move(glyphs), index < rotations.size() ? rotations[index] : 0);
        },
        [&](PageMatches&& page, int pageNumber) {
            std::move(page.matches.begin(), page.matches.end(), std::back_inserter(matches));
            // Progress is optional and is reported after each page's matches are added.
            if (progress) progress(pageNumber, source.pageCount);
        });
    return matches;
}

}  // namespace vellora::engine::redaction
