/*
 * Fills one ToolRoutes by calling every tool's registration in turn; each add assigns into a map,
 * so a name registered twice keeps the last registration.
 */
#include "bridge/api/tool_routes.hpp"

namespace vellora::bridge {

ToolRoutes allToolRoutes(const FileSystemScope& scope) {
  // The table holds only a reference to scope, which must outlive it.
  ToolRoutes routes(scope);
  addAreaEffectRoutes(routes);
  addBatchRoutes(routes);
  addCombineRoutes(routes);
  addCropRoutes(routes);
  addDeskewRoutes(routes);
  addOcrRoutes(routes);
  addDeletePagesRoutes(routes);
  addPageNumberRoutes(routes);
  addSignRoutes(routes);
  addSplitRoutes(routes);
  addMergeRoutes(routes);
  addReorderRoutes(routes);
  addRotateRoutes(routes);
  addCompareRoutes(routes);
  return routes;
}

}  // namespace vellora::bridge
