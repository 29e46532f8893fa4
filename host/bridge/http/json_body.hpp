#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "bridge/http/http_message.hpp"

namespace vellora::bridge {

// Deeper than any record the program has; deeper input would only cost stack when written back.
inline constexpr int kMaxJsonNesting = 64;

// JSON text nested at most kMaxJsonNesting deep; throws HttpError 400 (naming the limit) for
// deeper or malformed text.
nlohmann::json parseBoundedJson(std::string_view text);

// The request body as JSON; an empty body is `{}`. Throws HttpError 400 for malformed or too
// deeply nested JSON, for a body that is not a record, and for a body not sent as
// `application/json` (a page of another site can send text/plain or form bodies without asking).
nlohmann::json parseJsonBody(const Request& request);

// Fields of a request record; a missing or mistyped required field throws HttpError 400.
std::string requireString(const nlohmann::json& body, const char* field);
std::int64_t requireInteger(const nlohmann::json& body, const char* field);
double requireNumber(const nlohmann::json& body, const char* field);
std::optional<std::string> optionalString(const nlohmann::json& body, const char* field);
std::optional<double> optionalNumber(const nlohmann::json& body, const char* field);
bool optionalBool(const nlohmann::json& body, const char* field, bool fallback);

// A JSON answer; invalid UTF-8 in strings (file names) is replaced rather than thrown on.
Response jsonResponse(const nlohmann::json& value, int status = 200);

}  // namespace vellora::bridge
