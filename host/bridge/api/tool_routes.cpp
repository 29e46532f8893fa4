#include "bridge/api/tool_routes.hpp"

namespace vellora::bridge {

ToolRoutes allToolRoutes() {
  ToolRoutes routes;
  addAreaEffectRoutes(routes);
  addCropRoutes(routes);
  addSignRoutes(routes);
  addSplitRoutes(routes);
  addMergeRoutes(routes);
  return routes;
}

}  // namespace vellora::bridge
