#include "bridge/api/document_jobs.hpp"
#include "bridge/api/engine_routes.hpp"
#include "bridge/api/tool_routes.hpp"
#include "bridge/http/json_body.hpp"
#include "vellora/engine/core/pdf_service.hpp"
#include "vellora/engine/page_numbers/page_number_config.hpp"
#include "vellora/engine/page_numbers/page_numbers.hpp"

// Page numbers: the numbering job and the preview of one numbered page.
namespace vellora::bridge {

using nlohmann::json;

namespace {

// `pageNumberConfig`: {fontSize, isBold, isItalic, bottomMargin}, each optional.
engine::PageNumberSettings settingsOf(const json& body) {
  return parsedOrBadRequest([&] { return engine::pageNumberSettingsFromConfig(body); });
}

// `{documentId | fileId, pageNumberConfig, flatten?, scale?, name?}`. The numbers go into a
// fresh copy: an open document stays unnumbered.
JobRegistry::Task pageNumbersTask(std::shared_ptr<EngineSession> session, const json& body) {
  const JobSource source = jobSource(*session, body);
  const auto settings = settingsOf(body);
  const FlattenStep flatten = flattenStepOf(body);
  const std::string name = resultName(body, "numbered.pdf");
  return [session, source, settings, flatten, name](const engine::CancelToken& cancel,
                                                    const engine::Progress& progress) {
    engine::PageNumberOptions options;
    options.cancel = cancel;
    options.progress = flatten.firstStage(progress);
    auto numbered = engine::addPageNumbers(*engine::loadPDF(source.bytes()), settings, options);
    auto bytes = flatten.finish(std::move(numbered), cancel, progress);
    cancel.throwIfCancelled();
    return fileResult(*session, name, std::move(bytes));
  };
}

// `{page, pageNumberConfig, scale?}`: that page numbered, as PNG.
Response numberedPreview(const ToolRequest& call, const engine::Document& document) {
  const json body = parseJsonBody(call.request);
  const int page = static_cast<int>(requireInteger(body, "page"));
  const double scale = scaleOf(body, engine::kPageNumberPreviewScale);
  return imageResponse(engine::numberedPagePreview(document, page, settingsOf(body), scale, call.cancel));
}

}  // namespace

void addPageNumberRoutes(ToolRoutes& routes) {
  routes.addJob("page-numbers", pageNumbersTask);
  routes.addDocumentAction("numbered-preview", numberedPreview);
}

}  // namespace vellora::bridge
