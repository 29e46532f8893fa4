/*
 * Turns decoded page text into searchable reading text and converts between UTF-8, UTF-32 and wide
 * strings. readingTextOf walks the page's characters once and copies each non-space one with its
 * page index. It folds each whitespace run into one space and, through hyphenatedBreak, drops a
 * line-end hyphen whose word goes on below.
 */
#include "redaction/reading_text.hpp"

#include <glib.h>

namespace vellora::engine::redaction {

namespace {

bool isSpace(char32_t c) { return c == U'\n' || c == U'\r' || g_unichar_isspace(static_cast<gunichar>(c)); }

bool isHyphen(char32_t c) { return c == U'-' || c == U'\u00AD' || c == U'\u2010'; }

// A line that ends in a hyphen after a letter, the next line going on with a small letter: one
// word broken over two lines.
bool hyphenatedBreak(std::u32string_view text, std::size_t lineFeed, const ReadingText& reading) {
    const std::size_t n = reading.text.size();
    if (n < 2 || !isHyphen(static_cast<char32_t>(reading.text[n - 1]))) return false;
    if (!g_unichar_isalpha(static_cast<gunichar>(reading.text[n - 2]))) return false;
    std::size_t next = lineFeed + 1;
    while (next < text.size() && isSpace(text[next])) ++next;
    return next < text.size() && g_unichar_islower(static_cast<gunichar>(text[next]));
}

}  // namespace

ReadingText readingTextOf(std::u32string_view pageText) {
    ReadingText reading;
    reading.text.reserve(pageText.size());
    reading.source.reserve(pageText.size());
    for (std::size_t i = 0; i < pageText.size(); ++i) {
        const char32_t c = pageText[i];
        if (!isSpace(c)) {
            reading.text.push_back(static_cast<wchar_t>(c));
            reading.source.push_back(i);
            continue;
        }
        if (c == U'\n' && hyphenatedBreak(pageText, i, reading)) {
            reading.text.pop_back();  // its glyph still joins a match that spans it
            reading.source.pop_back();
            while (i + 1 < pageText.size() && isSpace(pageText[i + 1])) ++i;
            continue;
        }
        // A run's space carries the index of the run's first whitespace character. None is added
        // at the start, and a trailing one is removed below.
        if (reading.text.empty() || reading.text.back() == L' ') continue;
        reading.text.push_back(L' ');
        reading.source.push_back(i);
    }
    if (!reading.text.empty() && reading.text.back() == L' ') {
        reading.text.pop_back();
        reading.source.pop_back();
    }
    return reading;
}

std::u32string decodeUtf8(std::string_view text) {
    std::u32string characters;
    characters.reserve(text.size());
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        const gunichar c = g_utf8_get_char_validated(p, end - p);
        // GLib returns -1 for an invalid sequence and -2 for a truncated one. Either way the
        // single byte becomes U+FFFD and decoding resumes at the next byte, so a byte 0xFF between
        // a and b gives a, U+FFFD, b.
        if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) {
            characters.push_back(U'\uFFFD');
            ++p;
            continue;
        }
        characters.push_back(static_cast<char32_t>(c));
        p = g_utf8_next_char(p);
    }
    return characters;
}

std::string encodeUtf8(std::wstring_view text) {
    std::string utf8;
    utf8.reserve(text.size());
    for (wchar_t c : text) {
        char bytes[6];
        const int length = g_unichar_to_utf8(static_cast<gunichar>(c), bytes);
        utf8.append(bytes, static_cast<std::size_t>(length));
    }
    return utf8;
}

std::wstring wideOf(std::string_view utf8) {
    const std::u32string characters = decodeUtf8(utf8);
    // Each character becomes one wchar_t, as ReadingText holds one wchar_t per character.
    return {characters.begin(), characters.end()};
}

}  // namespace vellora::engine::redaction
