#include "bridge/http/json_body.hpp"

#include "bridge/http/http_error.hpp"

namespace vellora::bridge {

using nlohmann::json;

namespace {

const json* field(const json& body, const char* name) {
  auto it = body.find(name);
  return it == body.end() || it->is_null() ? nullptr : &*it;
}

HttpError wrongField(const char* name, const char* expected) {
  return badRequest(std::string("Field \"") + name + "\" must be " + expected);
}

}  // namespace

json parseJsonBody(const Request& request) {
  if (request.body.empty()) return json::object();
  json body = json::parse(request.body.begin(), request.body.end(), nullptr, false);
  if (body.is_discarded()) throw badRequest("Invalid JSON body");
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
