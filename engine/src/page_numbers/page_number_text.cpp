/*
 * Turns a page's position into the text printed on it. PageNumbering maps a physical page to its
 * displayed number, or to none before fromPage. numeral writes that number in a NumeralStyle.
 * formatPageNumber puts the number and the total into a format's {n} and {total} fields. Numbers
 * below 1, and numbers beyond what a style can show, fall back to plain digits.
 */
#include "vellora/engine/page_numbers/page_number_text.hpp"

#include <cctype>

namespace vellora::engine {

namespace {

// Roman numerals stop at this value; any larger number is written in digits.
constexpr int kLargestRoman = 3999;

// Works greedily: each pass appends the largest numeral that still fits, so 1994 becomes m, cm,
// xc, iv. The caller makes sure the number is between 1 and kLargestRoman.
std::string roman(int number) {
    static const std::pair<int, const char*> kNumerals[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"},
                                                            {100, "c"},  {90, "xc"},  {50, "l"},  {40, "xl"},
                                                            {10, "x"},   {9, "ix"},   {5, "v"},   {4, "iv"},
                                                            {1, "i"}};
    std::string text;
    for (const auto& [value, letters] : kNumerals) {
        for (; number >= value; number -= value) text += letters;
    }
    return text;
}

std::string upper(std::string text) {
    for (auto& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

void replaceAll(std::string& text, const std::string& field, const std::string& value) {
    // The next search starts after the inserted value, so a value that itself contains the field
    // is not expanded again.
    for (auto at = text.find(field); at != std::string::npos; at = text.find(field, at + value.size())) {
        text.replace(at, field.size(), value);
    }
}

}  // namespace

std::string numeral(int number, NumeralStyle style) {
    // Zero and negative numbers, which a low start can produce, have no roman or letter form, so
    // every style writes them in digits.
    if (number < 1) return std::to_string(number);
    switch (style) {
        case NumeralStyle::Arabic:
            return std::to_string(number);
        case NumeralStyle::RomanLower:
            return number <= kLargestRoman ? roman(number) : std::to_string(number);
        case NumeralStyle::RomanUpper:
            return number <= kLargestRoman ? upper(roman(number)) : std::to_string(number);
        case NumeralStyle::LettersLower:
        case NumeralStyle::LettersUpper: {
            // Page labels repeat the letter: 27 is "aa", 53 is "aaa".
            const int repeats = (number - 1) / 26 + 1;
            // More than 100 repeats, meaning numbers above 2600, are written in digits rather than
            // as a long run of one letter.
            if (repeats > 100) return std::to_string(number);
            // (number - 1) % 26 picks the letter, so 28 gives index 1 and the text "bb".
            const char letter = static_cast<char>((style == NumeralStyle::LettersLower ? 'a' : 'A') + (number - 1) % 26);
            return std::string(static_cast<std::size_t>(repeats), letter);
        }
    }
    return std::to_string(number);
}

std::optional<int> PageNumbering::numberOf(int page) const {
    if (page < fromPage) return std::nullopt;
    // With countSkipped, the unnumbered pages still count: for start 1, fromPage 3 and page 5 the
    // result is 5. Without it, numbering begins at start on fromPage, so the same page gets 3.
    return countSkipped ? start + page - 1 : start + page - fromPage;
}

// The number of the last page, or 0 when even the last page comes before fromPage.
int PageNumbering::total(int pageCount) const { return numberOf(pageCount).value_or(0); }

std::string formatPageNumber(const std::string& format, int number, int total, NumeralStyle style) {
    std::string text = format;
    replaceAll(text, "{n}", numeral(number, style));
    replaceAll(text, "{total}", numeral(total, style));
    return text;
}

// Only the {n} field makes a string a format; a string with {total} alone does not count.
bool isPageNumberFormat(const std::string& format) { return format.find("{n}") != std::string::npos; }

}  // namespace vellora::engine
