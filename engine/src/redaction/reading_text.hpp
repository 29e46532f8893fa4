#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A page's text as it reads, for searching: each line break and run of spaces one space, and a
// word hyphenated at a line's end joined again. Every character remembers the one of the page
// text it stands for, so that a match finds its glyphs.
namespace vellora::engine::redaction {

struct ReadingText {
    std::wstring text;                // one wchar_t per character
    std::vector<std::size_t> source;  // per character of `text`: its character index in the page text
};

ReadingText readingTextOf(std::u32string_view pageText);

// The page text's characters (UTF-8 decoded; invalid bytes become U+FFFD).
std::u32string decodeUtf8(std::string_view text);

std::string encodeUtf8(std::wstring_view text);
std::wstring wideOf(std::string_view utf8);

}  // namespace vellora::engine::redaction
