/*
 * Answers the app group with the fixed identity constants as JSON; any other name is not found.
 */
#include <string>

#include "bridge/services/app_identity.hpp"
#include "bridge/services/host_services.hpp"
#include "bridge/http/http_error.hpp"
#include "bridge/http/json_body.hpp"

namespace vellora::bridge {

Response HostServices::app(std::string_view name) {
  if (name == "name") return jsonResponse(kProductName);
  if (name == "version") return jsonResponse(kVersion);
  if (name == "identifier") return jsonResponse(kIdentifier);
  throw notFound("Unknown operation: app/" + std::string(name));
}

}  // namespace vellora::bridge
