#include <filesystem>
#include <string>
#include <system_error>

#include "bridge/services/host_services.hpp"
#include "bridge/http/http_error.hpp"
#include "bridge/http/json_body.hpp"
#include "bridge/services/opener_scope.hpp"

namespace vellora::bridge {

Response HostServices::opener(std::string_view name, const Request& request) {
  if (name == "open_url") {
    const std::string url = requireString(parseJsonBody(request), "url");
    if (!isOpenableUrl(url)) throw forbidden("URL not allowed: " + url);
    platform_.openUrl(url);
    return jsonResponse(nullptr);
  }
  if (name == "open_path" || name == "show_in_folder") {
    // Only a file the user saved to in this run, and still a plain file there: the page cannot
    // have the system open or reveal anything else.
    const std::string path = requireString(parseJsonBody(request), "path");
    const auto target = scope_.saveTarget(path);
    std::error_code error;
    if (!target || !std::filesystem::is_regular_file(*target, error)) throw forbidden("Path not allowed: " + path);
    if (name == "open_path") platform_.openPath(target->string());
    else platform_.showInFolder(target->string());
    return jsonResponse(nullptr);
  }
  throw notFound("Unknown operation: opener/" + std::string(name));
}

}  // namespace vellora::bridge
