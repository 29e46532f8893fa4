/*
 * Holds the ready search patterns (email, phone, IBAN, card, date) and the checks behind them.
 * Each entry pairs a regular expression with a validPrefix function that a candidate must pass,
 * and that function says how much of the candidate to keep. Card and IBAN candidates are cut back
 * to their longest start that passes the Luhn or mod-97 check. Phones are judged by digit count,
 * and email and date candidates are taken whole.
 */
#include "redaction/ready_patterns.hpp"

#include <algorithm>
#include <array>
#include <cwctype>

namespace vellora::engine::redaction {

namespace {

std::size_t countDigits(std::wstring_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; }));
}

// The longest start of the candidate that ends on a letter or digit and passes `valid`.
std::optional<std::size_t> longestValidStart(std::wstring_view candidate, bool (*valid)(std::wstring_view)) {
    // Tries lengths from the full candidate down, so the longest valid start wins. Starts that end
    // on a space or separator are skipped.
    for (std::size_t length = candidate.size(); length > 0; --length) {
        if (!std::iswalnum(static_cast<wint_t>(candidate[length - 1]))) continue;
        if (valid(candidate.substr(0, length))) return length;
    }
    return std::nullopt;
}

bool validCard(std::wstring_view number) {
    const std::size_t digits = countDigits(number);
    return digits >= 13 && digits <= 19 && passesLuhn(number);
}

// A date's numbers and a few separators make up to eight digits; a phone number has more, or
// says it is one with a country code or a bracketed area code.
bool validPhone(std::wstring_view number) {
    const std::size_t digits = countDigits(number);
    // A leading + or ( lowers the minimum from 9 digits to 7, so a date such as 12.05.2024, with 8
    // digits, is refused.
    const bool marked = !number.empty() && (number.front() == L'+' || number.front() == L'(');
    return digits <= 15 && digits >= (marked ? 7u : 9u);
}

std::optional<std::size_t> whole(std::wstring_view candidate) { return candidate.size(); }

const std::wstring kMonths = L"(?:jan|feb|mar|apr|may|jun|jul|aug|sep|oct|nov|dec)[a-z]*\\.?";

const std::array<ReadyPattern, 5>& patterns() {
    using std::regex_constants::ECMAScript;
    using std::regex_constants::icase;
    // Built once, on the first call, and kept for the program's life, so readyPattern can hand out
    // pointers into it.
    static const std::array<ReadyPattern, 5> table{{
        {"email", std::wregex(L"[A-Za-z0-9._%+-]+@[A-Za-z0-9-]+(?:\\.[A-Za-z0-9-]+)*\\.[A-Za-z]{2,}", ECMAScript),
         whole},
        {"phone",
         std::wregex(L"(?:\\+\\d{1,3}[ .-]?)?(?:\\(\\d{1,4}\\)[ .-]?)?\\b\\d{2,4}(?:[ .-]?\\d{2,4}){1,5}\\b", ECMAScript),
         [](std::wstring_view candidate) -> std::optional<std::size_t> {
             if (!validPhone(candidate)) return std::nullopt;
             return candidate.size();
         }},
        {"iban", std::wregex(L"\\b[A-Z]{2}\\d{2}(?: ?[A-Z0-9]){11,30}\\b", ECMAScript),
         [](std::wstring_view candidate) { return longestValidStart(candidate, validIban); }},
        {"card", std::wregex(L"\\b\\d(?:[ -]?\\d){12,18}\\b", ECMAScript),
         [](std::wstring_view candidate) { return longestValidStart(candidate, validCard); }},
        {"date",
         std::wregex(L"\\b(?:\\d{4}-\\d{1,2}-\\d{1,2}|\\d{1,2}[./-]\\d{1,2}[./-](?:\\d{4}|\\d{2})|\\d{1,2}\\.? " + kMonths +
                         L",? \\d{4}|" + kMonths + L" \\d{1,2}(?:st|nd|rd|th)?,? \\d{4})\\b",
                     ECMAScript | icase),
         whole},
    }};
    return table;
}

}  // namespace

// Linear search by exact name; an unknown name gives null.
const ReadyPattern* readyPattern(const std::string& name) {
    for (const auto& pattern : patterns()) {
        if (pattern.name == name) return &pattern;
    }
    return nullptr;
}

bool passesLuhn(std::wstring_view number) {
    int sum = 0;
    bool doubled = false;
    // Starts at the rightmost digit and doubles every second one, taking 9 off a doubled value
    // above 9, so 79927398713 sums to 70 and passes. With no digits the sum is 0 and the check
    // passes, which is why validCard counts the digits first.
    for (auto it = number.rbegin(); it != number.rend(); ++it) {
        if (*it < L'0' || *it > L'9') continue;
        int digit = *it - L'0';
        if (doubled) digit = digit * 2 > 9 ? digit * 2 - 9 : digit * 2;
        sum += digit;
        doubled = !doubled;
    }
    return sum % 10 == 0;
}

bool validIban(std::wstring_view iban) {
    std::wstring compact;
    for (wchar_t c : iban) {
        if (c != L' ') compact.push_back(c);
    }
    if (compact.size() < 15 || compact.size() > 34) return false;
    std::rotate(compact.begin(), compact.begin() + 4, compact.end());
    int remainder = 0;
    for (wchar_t c : compact) {
        if (c >= L'0' && c <= L'9') {
            remainder = (remainder * 10 + (c - L'0')) % 97;
        } else if (c >= L'A' && c <= L'Z') {
            // A letter stands for two decimal digits (A is 10), hence the shift by 100. Lower-case
            // letters and any other character fail the check.
            remainder = (remainder * 100 + (c - L'A' + 10)) % 97;
        } else {
            return false;
        }
    }
    return remainder == 1;
}

}  // namespace vellora::engine::redaction
