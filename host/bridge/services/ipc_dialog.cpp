/*
 * Shows the platform's file and message dialogs and registers every path the user picks with the
 * file-system scope, so later file operations on it pass.
 */
#include <string>

#include "bridge/services/app_identity.hpp"
#include "bridge/services/host_services.hpp"
#include "bridge/http/http_error.hpp"
#include "bridge/http/json_body.hpp"

namespace vellora::bridge {

using nlohmann::json;

namespace {

// An absent or null "filters" gives no filters. Otherwise each item needs a string "name" and a
// list of string "extensions", e.g. {"name":"Images","extensions":["png","jpg"]}.
std::vector<DialogFilter> filtersOf(const json& body) {
  std::vector<DialogFilter> filters;
  auto it = body.find("filters");
  if (it == body.end() || it->is_null()) return filters;
  if (!it->is_array()) throw badRequest("Field \"filters\" must be a list");
  for (const auto& item : *it) {
    DialogFilter filter;
    filter.name = requireString(item, "name");
    const auto extensions = item.find("extensions");
    if (extensions == item.end() || !extensions->is_array()) throw badRequest("A filter needs a list of extensions");
    for (const auto& extension : *extensions) {
      if (!extension.is_string()) throw badRequest("A filter extension must be a string");
      filter.extensions.push_back(extension.get<std::string>());
    }
    filters.push_back(std::move(filter));
  }
  return filters;
}

}  // namespace

Response HostServices::dialog(std::string_view name, const Request& request) {
  const json body = parseJsonBody(request);
  if (name == "open") {
    OpenDialogOptions options;
    options.title = optionalString(body, "title").value_or("");
    options.filters = filtersOf(body);
    options.defaultPath = optionalString(body, "defaultPath");
    options.multiple = optionalBool(body, "multiple", false);
    options.directory = optionalBool(body, "directory", false);
    const auto picked = platform_.openDialog(options);
    // A cancelled dialog or an empty pick answers null and allows nothing.
    if (!picked || picked->empty()) return jsonResponse(nullptr);
    // Allowed before answering, so the page can use the paths right after.
    for (const auto& path : *picked) scope_.allowPicked(path);
    // With `multiple` the answer is the list; otherwise it is the first path alone.
    return options.multiple ? jsonResponse(*picked) : jsonResponse(picked->front());
  }
  if (name == "save") {
    SaveDialogOptions options;
    options.title = optionalString(body, "title").value_or("");
    options.defaultPath = optionalString(body, "defaultPath");
    options.filters = filtersOf(body);
    const auto picked = platform_.saveDialog(options);
    if (!picked) return jsonResponse(nullptr);
    // Also remembered as a save target, which opener/open_path and show_in_folder require.
    scope_.allowSaveTarget(*picked);
    return jsonResponse(*picked);
  }
  // Message and confirm dialogs default their title to the product name.
  const std::string title = optionalString(body, "title").value_or(std::string(kProductName));
  if (name == "message") {
    platform_.messageDialog(title, requireString(body, "text"));
    return jsonResponse(nullptr);
  }
  // "ask" and "confirm" both answer the user's yes-or-no choice.
  if (name == "ask" || name == "confirm") return jsonResponse(platform_.confirmDialog(title, requireString(body, "text")));
  throw notFound("Unknown operation: dialog/" + std::string(name));
}

}  // namespace vellora::bridge
