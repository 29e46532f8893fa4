/*
 * Builds the request and response values shared by both doors: a header lookup that yields an
 * empty string when the name is absent, and three `Response` constructors for JSON text, raw bytes
 * and `{"error": message}` answers.
 */
#include "bridge/http/http_message.hpp"

#include <nlohmann/json.hpp>

namespace vellora::bridge {

// The map is keyed by lower-case names, so the caller must pass the name already lower-cased; an
// absent header and an empty one both read as "".
std::string Request::header(const std::string& lowerCaseName) const {
  auto it = headers.find(lowerCaseName);
  return it == headers.end() ? std::string() : it->second;
}

Response Response::json(const std::string& text, int status) {
  Response response;
  response.status = status;
  response.contentType = "application/json";
  response.body.assign(text.begin(), text.end());
  return response;
}

// Status stays at its default of 200; only the content type and body are set.
Response Response::bytes(std::vector<std::uint8_t> data, std::string contentType) {
  Response response;
  response.contentType = std::move(contentType);
  response.body = std::move(data);
  return response;
}

Response Response::error(int status, const std::string& message) {
  // Replace invalid UTF-8 (a message may quote a file name) rather than throw while reporting.
  return json(nlohmann::json{{"error", message}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
              status);
}

}  // namespace vellora::bridge
