#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vellora::bridge {

// What a request may send before its body: more is refused before it costs memory.
inline constexpr std::size_t kMaxHeadBytes = 64 * 1024;
inline constexpr std::size_t kMaxHeaderLines = 100;

// The request line and header fields of one HTTP/1.x request, as received.
struct RequestHead {
  std::string method;
  std::string target;  // path and query, still percent-encoded
  std::string version;  // "HTTP/1.1"
  std::vector<std::pair<std::string, std::string>> headers;  // names lower-case, in order

  // The value of the one field of that name; empty when absent.
  std::string header(std::string_view lowerCaseName) const;
  std::size_t count(std::string_view lowerCaseName) const;
  std::string path() const;   // the target without the query
  std::string query() const;  // the target after '?', or empty
};

struct HeadParse {
  enum class Outcome { Incomplete, Complete, TooLarge, Malformed };
  Outcome outcome = Outcome::Incomplete;
  RequestHead head;
  std::size_t length = 0;  // bytes of the head including the blank line, when Complete
};

// Parses the head at the start of `received`. Incomplete while the blank line has not arrived
// and the limits still hold; TooLarge as soon as either limit is passed, so a client cannot make
// the door hold an endless head.
HeadParse parseRequestHead(std::string_view received);

}  // namespace vellora::bridge
