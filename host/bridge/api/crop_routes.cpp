#include <cmath>

#include "bridge/api/document_jobs.hpp"
#include "bridge/api/engine_routes.hpp"
#include "bridge/api/tool_routes.hpp"
#include "bridge/http/json_body.hpp"
#include "vellora/engine/crop/crop_config.hpp"
#include "vellora/engine/crop/crop_pdf.hpp"

// Crop: the crop job and the preview of one cropped page.
namespace vellora::bridge {

using nlohmann::json;

namespace {

// Margins by page index from exactly one of: `bounds` (every page), `pageBounds` (a list by
// page index; null or beyond the list leaves a page as it is) or `config` (a crop processing
// configuration, mapped as the batch does).
engine::PageMargins pageMarginsOf(const json& body) {
  const bool hasBounds = body.contains("bounds") && !body["bounds"].is_null();
  const bool hasPageBounds = body.contains("pageBounds") && !body["pageBounds"].is_null();
  const bool hasConfig = body.contains("config") && !body["config"].is_null();
  if (hasBounds + hasPageBounds + hasConfig != 1) {
    throw badRequest("Give exactly one of \"bounds\", \"pageBounds\" or \"config\"");
  }
  if (hasBounds) {
    return engine::sameMarginsForEveryPage(parsedOrBadRequest([&] { return engine::cropBoundsFromJson(body["bounds"]); }));
  }
  if (hasConfig) {
    auto settings = parsedOrBadRequest([&] { return engine::cropSettingsFromConfig(body["config"]); });
    return [settings](int index) { return settings.boundsForPage(index); };
  }
  if (!body["pageBounds"].is_array()) throw badRequest("Field \"pageBounds\" must be a list");
  std::vector<std::optional<engine::CropBounds>> byPage;
  for (const auto& bounds : body["pageBounds"]) {
    if (bounds.is_null()) {
      byPage.emplace_back();
    } else {
      byPage.emplace_back(parsedOrBadRequest([&] { return engine::cropBoundsFromJson(bounds); }));
    }
  }
  return [byPage](int index) {
    return index < static_cast<int>(byPage.size()) ? byPage[index] : std::nullopt;
  };
}

JobRegistry::Task cropTask(std::shared_ptr<EngineSession> session, const json& body) {
  const JobSource source = jobSource(*session, body);
  const auto margins = pageMarginsOf(body);
  const FlattenStep flatten = flattenStepOf(body);
  const std::string name = resultName(body, "cropped.pdf");
  return [session, source, margins, flatten, name](const engine::CancelToken& cancel,
                                                   const engine::Progress& progress) {
    engine::CropOptions options;
    options.cancel = cancel;
    options.progress = flatten.firstStage(progress);
    auto bytes = flatten.finish(engine::cropPDFAsync(*source.load(), margins, options), cancel, progress);
    cancel.throwIfCancelled();
    return fileResult(*session, name, std::move(bytes));
  };
}

// `{page, bounds, scale?}`: the page cut to the margins, as PNG ("cropped-preview") or as a
// one-page PDF ("cropped-pdf").
engine::CropBounds boundsOf(const json& body) {
  if (!body.contains("bounds")) throw badRequest("Field \"bounds\" must be {left, top, right, bottom}");
  return parsedOrBadRequest([&] { return engine::cropBoundsFromJson(body["bounds"]); });
}

Response croppedPreview(const ToolRequest& call, const engine::Document& document) {
  const json body = parseJsonBody(call.request);
  const int page = static_cast<int>(requireInteger(body, "page"));
  const double scale = scaleOf(body, engine::kCroppedPreviewScale);
  return imageResponse(engine::cropPage(document, page, boundsOf(body), scale, call.cancel));
}

Response croppedPdf(const ToolRequest& call, const engine::Document& document) {
  const json body = parseJsonBody(call.request);
  const int page = static_cast<int>(requireInteger(body, "page"));
  return Response::bytes(engine::cropPageToPDF(document, page, boundsOf(body)), "application/pdf");
}

}  // namespace

void addCropRoutes(ToolRoutes& routes) {
  routes.addJob("crop", cropTask);
  routes.addDocumentAction("cropped-preview", croppedPreview);
  routes.addDocumentAction("cropped-pdf", croppedPdf);
}

}  // namespace vellora::bridge
