/*
 * Chooses the media type of a file. A table of lower-case extensions is tried first. When the name
 * gives none, the first bytes are sniffed. contentTypeForName answers "" for an unknown extension,
 * while contentTypeFor always answers something, ending at plain text.
 */
#include "bridge/http/content_type.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace vellora::bridge {

namespace {

// Searched linearly and matched against the lower-cased extension, so the order of entries does
// not matter.
constexpr std::pair<std::string_view, std::string_view> kByExtension[] = {
    {"css", "text/css; charset=utf-8"},
    {"gif", "image/gif"},
    {"htm", "text/html; charset=utf-8"},
    {"html", "text/html; charset=utf-8"},
    {"ico", "image/x-icon"},
    {"jpeg", "image/jpeg"},
    {"jpg", "image/jpeg"},
    {"js", "text/javascript; charset=utf-8"},
    {"json", "application/json"},
    {"map", "application/json"},
    {"mjs", "text/javascript; charset=utf-8"},
    {"otf", "font/otf"},
    {"pdf", "application/pdf"},
    {"png", "image/png"},
    {"svg", "image/svg+xml"},
    {"ttf", "font/ttf"},
    {"txt", "text/plain; charset=utf-8"},
    {"wasm", "application/wasm"},
    {"webmanifest", "application/manifest+json"},
    {"webp", "image/webp"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
};

bool startsWith(std::span<const std::uint8_t> bytes, std::string_view prefix) {
  // Compares as unsigned bytes, so prefix characters with the high bit set match the raw file
  // bytes.
  return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin(),
                                                     [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

std::string lowerCase(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower;
}

std::string sniff(std::span<const std::uint8_t> contents) {
  if (startsWith(contents, "\x89PNG\r\n\x1a\n")) return "image/png";
  if (startsWith(contents, "\xff\xd8\xff")) return "image/jpeg";
  if (startsWith(contents, "GIF8")) return "image/gif";
  if (startsWith(contents, "wOF2")) return "font/woff2";
  if (startsWith(contents, "%PDF-")) return "application/pdf";
  // The length is given explicitly because the literal contains NUL characters.
  if (startsWith(contents, std::string_view("\0\0\1\0", 4))) return "image/x-icon";

  const auto text = std::string_view(reinterpret_cast<const char*>(contents.data()), contents.size());
  // Leading whitespace is skipped. When the whole text is whitespace, npos is clamped to the size
  // and head is empty.
  const auto firstText = std::min(text.find_first_not_of(" \t\r\n"), text.size());
  // Only the first 64 characters are lower-cased and examined.
  const auto head = lowerCase(text.substr(firstText, 64));
  if (head.starts_with("<!doctype html") || head.starts_with("<html")) return "text/html; charset=utf-8";
  // An XML prologue counts as SVG only if "<svg" appears within those 64 characters.
  if (head.starts_with("<svg") || (head.starts_with("<?xml") && head.find("<svg") != std::string::npos)) {
    return "image/svg+xml";
  }
  // Any zero byte marks the content as binary. This check comes before the JSON test, so binary
  // data starting with "{" is not called JSON.
  if (std::find(contents.begin(), contents.end(), 0) != contents.end()) return "application/octet-stream";
  if (head.starts_with("{") || head.starts_with("[")) return "application/json";
  return "text/plain; charset=utf-8";
}

}  // namespace

std::string contentTypeForName(std::string_view path) {
  const auto slash = path.find_last_of('/');
  // Dots in folder names are ignored because the name is cut at the last slash first.
  // "/dir.v2/readme", for example, gives "readme", which has no dot and so gets "".
  const auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const auto dot = name.find_last_of('.');
  if (dot == std::string_view::npos) return {};
  const auto extension = lowerCase(name.substr(dot + 1));
  for (const auto& [known, type] : kByExtension) {
    if (known == extension) return std::string(type);
  }
  return {};
}

std::string contentTypeFor(std::string_view path, std::span<const std::uint8_t> contents) {
  auto type = contentTypeForName(path);
  // A known extension wins over the content.
  return type.empty() ? sniff(contents) : type;
}

}  // namespace vellora::bridge
