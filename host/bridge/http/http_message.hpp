#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vellora::bridge {

// Header names are stored lower-case so lookups do not depend on how a door spelled them.
using Headers = std::map<std::string, std::string>;

// One request of the page, whichever door (window scheme or loopback HTTP) it came through.
struct Request {
  std::string method;                         // "GET", "POST", "DELETE"
  std::string path;                           // percent-encoded path, without the query
  std::map<std::string, std::string> query;   // decoded query parameters
  Headers headers;                            // lower-case names
  std::vector<std::uint8_t> body;
  // False when the door has no thread to spare for a long poll: it answers with what it has.
  bool mayWait = true;

  std::string header(const std::string& lowerCaseName) const;
};

struct Response {
  int status = 200;
  std::string contentType = "application/json";
  Headers headers;
  std::vector<std::uint8_t> body;

  static Response json(const std::string& text, int status = 200);
  static Response bytes(std::vector<std::uint8_t> data, std::string contentType);
  static Response error(int status, const std::string& message);  // {"error": message}
};

}  // namespace vellora::bridge
