#include <string>

#include "bridge/services/host_services.hpp"
#include "bridge/http/http_error.hpp"
#include "bridge/http/json_body.hpp"
#include "bridge/services/opener_scope.hpp"

namespace vellora::bridge {

Response HostServices::opener(std::string_view name, const Request& request) {
  if (name != "open_url") throw notFound("Unknown operation: opener/" + std::string(name));
  const std::string url = requireString(parseJsonBody(request), "url");
  if (!isOpenableUrl(url)) throw forbidden("URL not allowed: " + url);
  platform_.openUrl(url);
  return jsonResponse(nullptr);
}

}  // namespace vellora::bridge
