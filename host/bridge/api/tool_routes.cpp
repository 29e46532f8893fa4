#include "bridge/api/tool_routes.hpp"

namespace vellora::bridge {

ToolRoutes allToolRoutes() {
  ToolRoutes routes;
  addAreaEffectRoutes(routes);
  addCombineRoutes(routes);
  addCropRoutes(routes);
  addPageNumberRoutes(routes);
  addSignRoutes(routes);
  return routes;
}

}  // namespace vellora::bridge
