#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Texts are UTF-8; positions within them are counted in characters.
namespace vellora::engine::utf8 {

// Whitespace as text comparison understands it: ASCII and Unicode spaces, line and paragraph
// separators, and the byte-order mark.
bool isWhitespace(char32_t c);

// Byte offsets of each character's start, followed by the text's size.
std::vector<std::size_t> characterOffsets(std::string_view text);

struct Run {
    std::size_t start = 0;   // characters
    std::size_t end = 0;     // characters
    bool whitespace = false;
};
// The text cut into maximal runs of whitespace and of other characters.
std::vector<Run> runs(std::string_view text, const std::vector<std::size_t>& offsets);

std::string substring(std::string_view text, const std::vector<std::size_t>& offsets, std::size_t start,
                      std::size_t end);

}  // namespace vellora::engine::utf8
