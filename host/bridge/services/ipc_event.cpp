/*
 * Serves event/next, returning the events after a sequence number and optionally waiting for new
 * ones.
 */
#include <string>

#include "bridge/services/host_services.hpp"
#include "bridge/http/http_error.hpp"
#include "bridge/http/json_body.hpp"

namespace vellora::bridge {

using nlohmann::json;

Response HostServices::event(std::string_view name, const Request& request) {
  if (name != "next") throw notFound("Unknown operation: event/" + std::string(name));
  const json body = parseJsonBody(request);
  // An absent or null "after" starts from 0.
  const auto after = body.contains("after") && !body["after"].is_null() ? requireInteger(body, "after") : 0;
  if (after < 0) throw badRequest("Field \"after\" must not be negative");

  // Without mayWait the wait is zero, so the call answers at once with whatever is queued.
  const auto batch = events_.next(static_cast<std::uint64_t>(after),
                                   request.mayWait ? eventWait_ : std::chrono::milliseconds(0));
  json events = json::array();
  for (const auto& item : batch.events) {
    events.push_back({{"seq", item.seq}, {"name", item.name}, {"payload", item.payload}});
  }
  return jsonResponse({{"events", events}, {"last", batch.last}});
}

}  // namespace vellora::bridge
