#include <algorithm>
#include <cstdint>

#include "bridge/api/document_jobs.hpp"
#include "bridge/api/tool_routes.hpp"
#include "bridge/http/json_body.hpp"
#include "vellora/engine/rotate/rotate_pages.hpp"

// Rotate pages: a copy with pages turned by their /Rotate.
namespace vellora::bridge {

using nlohmann::json;

namespace {

constexpr const char* kTurnsField = "Field \"turns\" must be a list of {page, angle}";

int clampedInteger(const json& value) {
  if (!value.is_number_integer()) throw badRequest(kTurnsField);
  return static_cast<int>(std::clamp<std::int64_t>(value.get<std::int64_t>(), INT32_MIN / 2, INT32_MAX / 2));
}

std::vector<engine::PageTurn> turnsOf(const json& body) {
  const auto& turns = body["turns"];
  if (!turns.is_array()) throw badRequest(kTurnsField);
  std::vector<engine::PageTurn> result;
  for (const auto& turn : turns) {
    if (!turn.is_object() || !turn.contains("page") || !turn.contains("angle")) throw badRequest(kTurnsField);
    result.push_back({clampedInteger(turn["page"]), clampedInteger(turn["angle"])});
  }
  return result;
}

// `{turns: [{page, angle}], name?}` (1-based pages, degrees clockwise in quarter turns): a new
// file `{fileId, name, size}`; the document keeps its rotations.
Response rotateAction(const ToolRequest& call, const engine::Document& document) {
  const json body = parseJsonBody(call.request);
  const std::string name = resultName(body, "rotated.pdf");
  auto bytes = engine::rotatePages(document, turnsOf(body), call.cancel);
  call.cancel.throwIfCancelled();
  return Response::json(fileResult(call.session, name, std::move(bytes)).dump());
}

}  // namespace

void addRotateRoutes(ToolRoutes& routes) { routes.addDocumentAction("rotate", rotateAction); }

}  // namespace vellora::bridge
