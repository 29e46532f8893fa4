/*
 * Serves the store group: "load" opens a store by file name and returns its id, and every other
 * operation acts on the store that id names.
 */
#include <string>

#include "bridge/services/host_services.hpp"
#include "bridge/http/http_error.hpp"
#include "bridge/http/json_body.hpp"

namespace vellora::bridge {

using nlohmann::json;

Response HostServices::store(std::string_view name, const Request& request) {
  const json body = parseJsonBody(request);
  if (name == "load") {
    try {
      // The id comes back as "rid", which all later calls must send.
      return jsonResponse({{"rid", stores_.load(requireString(body, "file"))}});
    } catch (const HttpError&) {
      throw;
    } catch (const std::exception& e) {
      // HttpErrors pass through unchanged; any other failure while loading becomes a 422 carrying
      // its message.
      throw HttpError(422, std::string("Failed to load store: ") + e.what());
    }
  }

  // Every operation but load needs "rid" before its own fields are read.
  const auto store = stores_.get(static_cast<int>(requireInteger(body, "rid")));
  if (name == "get") {
    const auto value = store->get(requireString(body, "key"));
    // "exists" separates a missing key from a key stored as null; both have value null.
    return jsonResponse({{"exists", value.has_value()}, {"value", value.value_or(nullptr)}});
  }
  if (name == "set") {
    const auto value = body.find("value");
    // A missing "value" field stores null.
    store->set(requireString(body, "key"), value == body.end() ? json(nullptr) : *value);
    return jsonResponse(nullptr);
  }
  if (name == "has") return jsonResponse(store->has(requireString(body, "key")));
  if (name == "delete") return jsonResponse(store->erase(requireString(body, "key")));
  // No defaults are configured, so resetting a store empties it like clearing does.
  if (name == "clear" || name == "reset") {
    store->clear();
    return jsonResponse(nullptr);
  }
  if (name == "reload") {
    store->reload();
    return jsonResponse(nullptr);
  }
  if (name == "save") {
    store->save();
    return jsonResponse(nullptr);
  }
  if (name == "keys") return jsonResponse(store->keys());
  if (name == "values") return jsonResponse(store->values());
  if (name == "entries") {
    json entries = json::array();
    // Each entry becomes a two-item list [key, value].
    for (auto& [key, value] : store->entries()) entries.push_back({key, value});
    return jsonResponse(entries);
  }
  if (name == "length") return jsonResponse(store->length());
  throw notFound("Unknown operation: store/" + std::string(name));
}

}  // namespace vellora::bridge
