#pragma once

#include <functional>
#include <optional>
#include <regex>
#include <string>

// The ready patterns of the search: what they look like, and the check a candidate must pass.
namespace vellora::engine::redaction {

struct ReadyPattern {
    std::string name;
    std::wregex expression;
    // The length of the longest start of a candidate that is a valid match (a card number's
    // digits followed by other digits is still found), or none.
    std::function<std::optional<std::size_t>(std::wstring_view candidate)> validPrefix;
};

// The pattern of that name, or none.
const ReadyPattern* readyPattern(const std::string& name);

// The Luhn check of payment card numbers, over the digits (other characters skipped).
bool passesLuhn(std::wstring_view number);

// The ISO 13616 check digits of an IBAN (spaces skipped): letters as 10..35, the first four
// characters moved to the end, the number modulo 97 is 1.
bool validIban(std::wstring_view iban);

}  // namespace vellora::engine::redaction
