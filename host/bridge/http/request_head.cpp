/*
 * Parses the head of one HTTP/1.x request from the bytes received so far. parseRequestHead walks
 * the CRLF-ended lines, hands the first to parseRequestLine and each later one to parseField, and
 * stops at the blank line. A buffer without that blank line comes back Incomplete, so the caller
 * reads more and parses again from the start. Field names are stored lower-case, which is why the
 * RequestHead lookups take lower-case names.
 */
#include "bridge/http/request_head.hpp"

#include <algorithm>
#include <cctype>

namespace vellora::bridge {

namespace {

// Strips only spaces and tabs, from both ends, so the whitespace around a field value is not kept.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool isTokenCharacter(unsigned char c) {
  // A method or field name may hold only these characters, so "Host :" with a space before the
  // colon fails.
  return std::isalnum(c) || std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

// No control characters: a stray line break would let a value end the head early or be echoed
// into an answer's head (a redirect's Location).
bool isVisible(std::string_view text, bool tabAllowed) {
  return std::all_of(text.begin(), text.end(), [tabAllowed](unsigned char c) {
    // Bytes from 0x80 up pass, so values may carry UTF-8; only field values may hold a tab.
    return (c >= 0x20 && c != 0x7f) || (tabAllowed && c == '\t');
  });
}

bool parseRequestLine(std::string_view line, RequestHead& head) {
  const auto firstSpace = line.find(' ');
  const auto lastSpace = line.rfind(' ');
  // With a single space, as in "GET /", the first and last space coincide and the line is refused.
  if (firstSpace == std::string_view::npos || firstSpace == lastSpace) return false;
  head.method = line.substr(0, firstSpace);
  // The target is everything between the first and last space, so "GET /a b HTTP/1.1" gives "/a
  // b", which the space check below refuses.
  head.target = line.substr(firstSpace + 1, lastSpace - firstSpace - 1);
  head.version = line.substr(lastSpace + 1);
  if (head.method.empty() || !std::all_of(head.method.begin(), head.method.end(), isTokenCharacter)) return false;
  if (head.target.empty() || head.target.front() != '/' || !isVisible(head.target, false) ||
      head.target.find(' ') != std::string::npos) {
    return false;
  }
  return head.version == "HTTP/1.1" || head.version == "HTTP/1.0";
}

bool parseField(std::string_view line, RequestHead& head) {
  const auto colon = line.find(':');
  // A colon at index 0 would leave an empty name.
  if (colon == std::string_view::npos || colon == 0) return false;
  const std::string_view name = line.substr(0, colon);
  if (!std::all_of(name.begin(), name.end(), isTokenCharacter) || !isVisible(line.substr(colon + 1), true)) return false;
  std::string lowerName(name);
  std::transform(lowerName.begin(), lowerName.end(), lowerName.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Repeated names become separate entries in arrival order, and the value is stored trimmed.
  head.headers.emplace_back(std::move(lowerName), std::string(trimmed(line.substr(colon + 1))));
  return true;
}

}  // namespace

// Only the first field of that name is returned, and an absent field and an empty value both give
// "". count() tells the two cases apart.
std::string RequestHead::header(std::string_view lowerCaseName) const {
  for (const auto& [name, value] : headers) {
    if (name == lowerCaseName) return value;
  }
  return {};
}

std::size_t RequestHead::count(std::string_view lowerCaseName) const {
  return static_cast<std::size_t>(
      std::count_if(headers.begin(), headers.end(), [&](const auto& field) { return field.first == lowerCaseName; }));
}

// With no '?', find gives npos and substr returns the whole target.
std::string RequestHead::path() const { return target.substr(0, target.find('?')); }

std::string RequestHead::query() const {
  const auto question = target.find('?');
  return question == std::string::npos ? std::string() : target.substr(question + 1);
}

HeadParse parseRequestHead(std::string_view received) {
  HeadParse parse;
  // Browsers may send a stray line break between kept-alive requests.
  std::size_t offset = 0;
  while (received.substr(offset).starts_with("\r\n")) offset += 2;

  std::size_t lines = 0;
  bool requestLineSeen = false;
  while (true) {
    const auto end = received.find("\r\n", offset);
    if (end == std::string_view::npos) {
      // No line end yet: still Incomplete unless the buffer already holds more than the limit.
      if (received.size() > kMaxHeadBytes) parse.outcome = HeadParse::Outcome::TooLarge;
      return parse;
    }
    // end + 2 is the byte count up to and including this line's CRLF, skipped leading breaks
    // included.
    if (end + 2 > kMaxHeadBytes) {
      parse.outcome = HeadParse::Outcome::TooLarge;
      return parse;
    }
    const std::string_view line = received.substr(offset, end - offset);
    offset = end + 2;
    if (!requestLineSeen) {
      if (!parseRequestLine(line, parse.head)) {
        parse.outcome = HeadParse::Outcome::Malformed;
        return parse;
      }
      requestLineSeen = true;
      continue;
    }
    if (line.empty()) {
      parse.outcome = HeadParse::Outcome::Complete;
      // offset now points past the blank line, so the body starts at received[length].
      parse.length = offset;
      return parse;
    }
    // Only field lines count, not the request line, so the 101st field gives TooLarge.
    if (++lines > kMaxHeaderLines) {
      parse.outcome = HeadParse::Outcome::TooLarge;
      return parse;
    }
    // Folded continuation lines are obsolete and only ever used to smuggle.
    if (line.front() == ' ' || line.front() == '\t' || !parseField(line, parse.head)) {
      parse.outcome = HeadParse::Outcome::Malformed;
      return parse;
    }
  }
}

}  // namespace vellora::bridge
