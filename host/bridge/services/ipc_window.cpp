/*
 * Serves the window group: getters answer sizes, positions and state as JSON, and setters check
 * their numbers before passing them to the platform.
 */
#include <string>

#include "bridge/services/host_services.hpp"
#include "bridge/http/http_error.hpp"
#include "bridge/http/json_body.hpp"

namespace vellora::bridge {

using nlohmann::json;

namespace {

// Sizes answer as {"width", "height"}, positions as {"x", "y"}.
json sizeRecord(Size size) { return {{"width", size.width}, {"height", size.height}}; }
json positionRecord(Position position) { return {{"x", position.x}, {"y", position.y}}; }

int coordinate(const json& body, const char* field) {
  const double value = requireNumber(body, field);
  if (value < -1e6 || value > 1e6) throw badRequest(std::string("Field \"") + field + "\" is out of range");
  return static_cast<int>(value);
}

}  // namespace

Response HostServices::window(std::string_view name, const Request& request) {
  if (name == "inner_size") return jsonResponse(sizeRecord(platform_.innerSize()));
  if (name == "outer_size") return jsonResponse(sizeRecord(platform_.outerSize()));
  if (name == "inner_position") return jsonResponse(positionRecord(platform_.innerPosition()));
  if (name == "outer_position") return jsonResponse(positionRecord(platform_.outerPosition()));
  if (name == "scale_factor") return jsonResponse(platform_.scaleFactor());
  if (name == "is_maximized") return jsonResponse(platform_.isMaximized());
  if (name == "maximize") {
    platform_.maximize();
    return jsonResponse(nullptr);
  }
  if (name == "unmaximize") {
    platform_.unmaximize();
    return jsonResponse(nullptr);
  }
  if (name == "minimize") {
    platform_.minimize();
    return jsonResponse(nullptr);
  }
  // The body is parsed only for the setters; the getters and state actions above ignore it.
  const json body = parseJsonBody(request);
  if (name == "set_size") {
    const Size size{coordinate(body, "width"), coordinate(body, "height")};
    // Checked after truncation, so a width of 0.5 becomes 0 and is refused.
    if (size.width <= 0 || size.height <= 0) throw badRequest("A window size must be positive");
    // "logical" defaults to false when absent.
    platform_.setSize(size, optionalBool(body, "logical", false));
    return jsonResponse(nullptr);
  }
  if (name == "set_position") {
    platform_.setPosition({coordinate(body, "x"), coordinate(body, "y")}, optionalBool(body, "logical", false));
    return jsonResponse(nullptr);
  }
  throw notFound("Unknown operation: window/" + std::string(name));
}

}  // namespace vellora::bridge
