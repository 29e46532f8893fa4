#include "bridge/api/document_jobs.hpp"
#include "bridge/api/tool_routes.hpp"
#include "bridge/http/json_body.hpp"
#include "vellora/engine/combine/combine_config.hpp"
#include "vellora/engine/combine/combine_pages.hpp"

// Combine: 2-up and 4-up sheets, and the sheet layouts the screen's preview draws, so that the
// preview and the output share one layout computation.
namespace vellora::bridge {

using nlohmann::json;

namespace {

engine::CombineConfig configOf(const json& body) {
  if (!body.contains("config")) throw badRequest("Field \"config\" must be a combine configuration");
  return parsedOrBadRequest([&] { return engine::combineConfigFromJson(body["config"]); });
}

// `{documentId | fileId, config, name?, flatten?, scale?}`: `config` is the combine
// configuration record (`combineConfig` of the tool's processing configuration).
JobRegistry::Task combineTask(std::shared_ptr<EngineSession> session, const json& body) {
  const JobSource source = jobSource(*session, body);
  const engine::CombineConfig config = configOf(body);
  const FlattenStep flatten = flattenStepOf(body);
  const std::string name = resultName(body, "combined.pdf");
  return [session, source, config, flatten, name](const engine::CancelToken& cancel,
                                                  const engine::Progress& progress) {
    engine::CombineOptions options;
    options.cancel = cancel;
    options.progress = flatten.firstStage(progress);
    auto bytes = flatten.finish(engine::combinePDF(*source.load(), config, options), cancel, progress);
    cancel.throwIfCancelled();
    return fileResult(*session, name, std::move(bytes));
  };
}

json rectJson(const engine::SlotRect& rect) {
  return {{"x", rect.x}, {"y", rect.y}, {"width", rect.width}, {"height", rect.height}};
}

json layoutJson(const engine::SheetLayout& layout) {
  json slots = json::array();
  for (const auto& slot : layout.sourcePages) {
    slots.push_back({{"sourcePageIndex", slot.sourcePageIndex},
                     {"isVirtual", slot.isVirtual},
                     {"targetRect", rectJson(slot.targetRect)},
                     {"rotation", slot.rotation}});
  }
  return {{"combinedPageIndex", layout.combinedPageIndex}, {"sourcePages", std::move(slots)}};
}

// `{config}`: `{sheetWidth, sheetHeight, rows, columns, sheetCount, layouts, problem?}` for the
// document's first page size and page count; `problem` (and no layouts) when the settings
// leave no space for content.
Response combineLayouts(const ToolRequest& call, const engine::Document& document) {
  const auto preview = engine::combinePreview(document, configOf(parseJsonBody(call.request)));
  json layouts = json::array();
  for (const auto& layout : preview.layouts) layouts.push_back(layoutJson(layout));
  json answer = {{"sheetWidth", preview.sheet.width}, {"sheetHeight", preview.sheet.height},
                 {"rows", preview.grid.rows},         {"columns", preview.grid.columns},
                 {"sheetCount", preview.sheetCount},  {"layouts", std::move(layouts)}};
  if (preview.problem) answer["problem"] = *preview.problem;
  return Response::json(answer.dump());
}

}  // namespace

void addCombineRoutes(ToolRoutes& routes) {
  routes.addJob("combine", combineTask);
  routes.addDocumentAction("combine-layouts", combineLayouts);
}

}  // namespace vellora::bridge
