#pragma once

#include <optional>
#include <string>

// What a page number reads: its format, its numeral style, and which pages carry one.
namespace vellora::engine {

enum class NumeralStyle { Arabic, RomanLower, RomanUpper, LettersLower, LettersUpper };

// "1", "iv", "IV", "d", "D". Roman numerals run to 3999 and letters repeat as page labels do
// (a..z, then aa..zz, aaa...); numbers out of a style's reach are written in arabic.
std::string numeral(int number, NumeralStyle style);

// Which pages are numbered and with what: pages from `fromPage` on carry a number, the first of
// them `start`; with `countSkipped` the pages before count too (page p carries start + p - 1).
// The total is the number of the last page, so that "of {total}" counts what is numbered.
struct PageNumbering {
    int start = 1;
    int fromPage = 1;
    bool countSkipped = false;

    // The number page `page` (1-based) carries, or nothing for a page before `fromPage`.
    std::optional<int> numberOf(int page) const;
    int total(int pageCount) const;
};

// The format with "{n}" replaced by the page's numeral and "{total}" by the total's, e.g.
// "Page {n} of {total}" -> "Page 3 of 9".
std::string formatPageNumber(const std::string& format, int number, int total, NumeralStyle style);

// "{n}", "Page {n}", "Page {n} of {total}", "{n} / {total}" are the formats offered; any text
// holding "{n}" is accepted. Nothing for a format without "{n}".
bool isPageNumberFormat(const std::string& format);

}  // namespace vellora::engine
