/*
 * Splits UTF-8 text into characters without validating it. characterOffsets gives each character's
 * starting byte plus a final end offset, runs groups consecutive characters into whitespace and
 * non-whitespace runs by character index, and substring maps character indices back to bytes.
 * Malformed bytes count as characters of their own, so every byte belongs to exactly one
 * character.
 */
#include "compare/utf8_text.hpp"

namespace vellora::engine::utf8 {

namespace {

// The character starting at byte `at` (a malformed byte reads as itself).
char32_t decodeAt(std::string_view text, std::size_t at, std::size_t end) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = end - at;
    if (lead < 0x80 || length == 1) return lead;
    // The lead byte keeps 5, 4 or 3 payload bits, chosen by the bytes actually grouped, and each
    // continuation byte adds 6: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    char32_t c = length == 2 ? lead & 0x1f : length == 3 ? lead & 0x0f : lead & 0x07;
    for (std::size_t i = at + 1; i < end; ++i) c = (c << 6) | (static_cast<unsigned char>(text[i]) & 0x3f);
    return c;
}

std::size_t sequenceLength(unsigned char lead) {
    // Only the lead byte is checked, so a stray continuation byte from 0x80 to 0xBF counts as a
    // one-byte character.
    if (lead >= 0xf0) return 4;
    if (lead >= 0xe0) return 3;
    if (lead >= 0xc0) return 2;
    return 1;
}

}  // namespace

bool isWhitespace(char32_t c) {
    return (c >= 0x09 && c <= 0x0d) || c == 0x20 || c == 0xa0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200a) ||
           c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f || c == 0x3000 || c == 0xfeff;
}

std::vector<std::size_t> characterOffsets(std::string_view text) {
    std::vector<std::size_t> offsets;
    offsets.reserve(text.size() + 1);
    std::size_t at = 0;
    while (at < text.size()) {
        offsets.push_back(at);
        std::size_t next = at + sequenceLength(static_cast<unsigned char>(text[at]));
        // A truncated or broken sequence ends where its continuation bytes end.
        std::size_t end = at + 1;
        while (end < next && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) ++end;
        at = end;
    }
    // The closing offset lets character i span offsets[i] to offsets[i + 1]; empty text yields
    // just {0}.
    offsets.push_back(text.size());
    return offsets;
}

std::vector<Run> runs(std::string_view text, const std::vector<std::size_t>& offsets) {
    std::vector<Run> result;
    // Offsets always end with the text size, so this is the character count; an empty text gives
    // no runs.
    const std::size_t count = offsets.size() - 1;
    for (std::size_t i = 0; i < count; ++i) {
        const bool white = isWhitespace(decodeAt(text, offsets[i], offsets[i + 1]));
        if (result.empty() || result.back().whitespace != white) {
            result.push_back({i, i + 1, white});
        } else {
            result.back().end = i + 1;
        }
    }
    return result;
}

std::string substring(std::string_view text, const std::vector<std::size_t>& offsets, std::size_t start,
                      std::size_t end) {
    return std::string(text.substr(offsets[start], offsets[end] - offsets[start]));
}

}  // namespace vellora::engine::utf8
