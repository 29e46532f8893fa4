/*
 * Turns request bodies into JSON records and reads typed fields from them, throwing `HttpError`
 * 400 on anything the routes cannot use. `parseJsonBody` checks the content type, then
 * `parseBoundedJson` counts nesting before parsing and parses without exceptions. The field
 * readers share `field`, which treats an explicit null like a missing field. `jsonResponse`
 * serialises an answer with the same replacement of invalid UTF-8 as `Response::error`.
 */
#include "bridge/http/json_body.hpp"

#include <algorithm>
#include <cctype>

#include "bridge/http/http_error.hpp"

namespace vellora::bridge {

using nlohmann::json;

namespace {

// A null value counts as absent, so `{"x": null}` makes `requireString` throw and `optionalString`
// return nullopt.
const json* field(const json& body, const char* name) {
  auto it = body.find(name);
  return it == body.end() || it->is_null() ? nullptr : &*it;
}

HttpError wrongField(const char* name, const char* expected) {
  return badRequest(std::string("Field \"") + name + "\" must be " + expected);
}

// The deepest nesting of arrays and records, strings skipped; counted before parsing because
// the parser itself recurses once per level.
int nestingDepth(std::string_view text) {
  int depth = 0;
  int deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // Skips the escaped character, so `"a\"[["` stays inside the string and its brackets are not
      // counted.
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
      // Stops counting as soon as the limit is passed; the caller only needs to know that it was
      // passed.
      if (deepest > kMaxJsonNesting) break;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

bool isJsonContentType(std::string_view type) {
  // Drops parameters and trailing spaces, then compares case-insensitively: "Application/JSON;
  // charset=utf-8" becomes "Application/JSON", which has 16 characters and matches.
  type = type.substr(0, type.find(';'));
  while (!type.empty() && type.back() == ' ') type.remove_suffix(1);
  if (type.size() != 16) return false;
  return std::equal(type.begin(), type.end(), "application/json",
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

}  // namespace

json parseBoundedJson(std::string_view text) {
  if (nestingDepth(text) > kMaxJsonNesting) {
    throw badRequest("The JSON body nests deeper than " + std::to_string(kMaxJsonNesting) + " levels");
  }
  // With exceptions off, malformed text yields a discarded value instead of a throw.
  json value = json::parse(text, nullptr, false);
  if (value.is_discarded()) throw badRequest("Invalid JSON body");
  return value;
}

json parseJsonBody(const Request& request) {
  // Tested before the content type, so a request without a body needs no Content-Type header.
  if (request.body.empty()) return json::object();
  if (!isJsonContentType(request.header("content-type"))) throw badRequest("The body must be sent as application/json");
  json body = parseBoundedJson(
      std::string_view(reinterpret_cast<const char*>(request.body.data()), request.body.size()));
  if (!body.is_object()) throw badRequest("The JSON body must be a record");
  return body;
}

std::string requireString(const json& body, const char* name) {
  const json* value = field(body, name);
  if (value == nullptr || !value->is_string()) throw wrongField(name, "a string");
  return value->get<std::string>();
}

std::int64_t requireInteger(const json& body, const char* name) {
  const json* value = field(body, name);
  if (value == nullptr || !value->is_number_integer()) throw wrongField(name, "an integer");
  return value->get<std::int64_t>();
}

double requireNumber(const json& body, const char* name) {
  const json* value = field(body, name);
  // Integers pass too and are converted, so `{"x": 3}` reads as 3.0.
  if (value == nullptr || !value->is_number()) throw wrongField(name, "a number");
  return value->get<double>();
}

std::optional<std::string> optionalString(const json& body, const char* name) {
  const json* value = field(body, name);
  if (value == nullptr) return std::nullopt;
  if (!value->is_string()) throw wrongField(name, "a string");
  return value->get<std::string>();
}

std::optional<double> optionalNumber(const json& body, const char* name) {
  const json* value = field(body, name);
  if (value == nullptr) return std::nullopt;
  if (!value->is_number()) throw wrongField(name, "a number");
  return value->get<double>();
}

bool optionalBool(const json& body, const char* name, bool fallback) {
  const json* value = field(body, name);
  if (value == nullptr) return fallback;
  if (!value->is_boolean()) throw wrongField(name, "true or false");
  return value->get<bool>();
}

Response jsonResponse(const json& value, int status) {
  return Response::json(value.dump(-1, ' ', false, json::error_handler_t::replace), status);
}

}  // namespace vellora::bridge
