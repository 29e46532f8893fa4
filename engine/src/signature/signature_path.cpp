/*
 * Cuts signature path text into Pieces that are views into it, so the text must outlive them. Each
 * "M" or "L" followed by two number texts becomes a command piece, and each run of text between
 * commands becomes a plain piece. Joining all the pieces' text in order gives back the input
 * exactly.
 */
#include "signature_path.hpp"

#include <charconv>
#include <cmath>

namespace vellora::engine::signature_path {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

bool isNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
}

// The whole text must be used: "1.5x" or "1e" gives nothing, as do NaN, infinity and out-of-range
// values. The leading '+' is dropped first because from_chars does not accept it.
std::optional<double> parseNumber(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// At `at` a command letter: the command with its two number texts, or nothing when the
// text there does not have that shape. Moves `at` past the command.
std::optional<Piece> readCommand(std::string_view path, std::size_t& at) {
    std::size_t i = at + 1;
    auto skipSpaces = [&] {
        const std::size_t from = i;
        while (i < path.size() && isSpace(path[i])) ++i;
        return i - from;
    };
    auto readNumberText = [&] {
        const std::size_t from = i;
        while (i < path.size() && isNumberChar(path[i])) ++i;
        return path.substr(from, i - from);
    };
    skipSpaces();
    const auto xText = readNumberText();
    // The two numbers need whitespace between them. "M12 3" reads, but in "M12,3" the ',' ends the
    // x text and is not a space, so there is no command.
    if (xText.empty() || skipSpaces() == 0) return std::nullopt;
    const auto yText = readNumberText();
    if (yText.empty()) return std::nullopt;
    // The number texts may still fail to parse: "M1-2 3" reads xText "1-2" with x unset. The piece
    // stays a command, and callers decide what to do with it.
    Piece piece{path.substr(at, i - at), path[at], xText, yText, parseNumber(xText), parseNumber(yText)};
    at = i;
    return piece;
}

}  // namespace

std::vector<Piece> split(std::string_view path) {
    std::vector<Piece> pieces;
    std::size_t plainFrom = 0;
    std::size_t at = 0;
    auto flushPlain = [&](std::size_t until) {
        if (until > plainFrom) {
            Piece plain;
            plain.text = path.substr(plainFrom, until - plainFrom);
            pieces.push_back(plain);
        }
    };
    while (at < path.size()) {
        // A letter without that shape is passed over as ordinary text, so "Max" stays inside the
        // surrounding plain piece.
        if (path[at] == 'M' || path[at] == 'L') {
            const std::size_t start = at;
            if (auto command = readCommand(path, at)) {
                flushPlain(start);
                pieces.push_back(*command);
                plainFrom = at;
                continue;
            }
        }
        ++at;
    }
    // Emits the trailing plain run. An empty path gives no pieces.
    flushPlain(path.size());
    return pieces;
}

}  // namespace vellora::engine::signature_path
