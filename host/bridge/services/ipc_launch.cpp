/*
 * Serves launch/take by answering with what launchFiles_.take() returns.
 */
#include <string>

#include "bridge/services/host_services.hpp"
#include "bridge/http/http_error.hpp"
#include "bridge/http/json_body.hpp"

namespace vellora::bridge {

Response HostServices::launch(std::string_view name) {
  if (name != "take") throw notFound("Unknown operation: launch/" + std::string(name));
  return jsonResponse(launchFiles_.take());
}

}  // namespace vellora::bridge
