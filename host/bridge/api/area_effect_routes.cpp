#include "bridge/api/document_jobs.hpp"
#include "bridge/api/engine_routes.hpp"
#include "bridge/api/tool_routes.hpp"
#include "bridge/http/json_body.hpp"
#include "vellora/engine/pipeline/rect_effect_service.hpp"

// Hide Content, Save Toner and Add Text: the areas burnt into a file, and the preview overlay.
namespace vellora::bridge {

using nlohmann::json;

namespace {

// `{fileId, areas, applyToAllPages?, scale?, author?, producer?}`: the areas burnt into the file.
JobRegistry::Task areaEffectsTask(std::shared_ptr<EngineSession> session, const json& body) {
  const FileHandle source = session->files.get(requireString(body, "fileId"));
  engine::ProcessPdfOptions options;
  options.applyToAllPages = optionalBool(body, "applyToAllPages", false);
  options.scale = scaleOf(body, engine::kDefaultEffectScale);
  options.author = optionalString(body, "author");
  options.producer = optionalString(body, "producer");
  auto areas = areasOf(body);
  return [session, source, options, areas](const engine::CancelToken& cancel, const engine::Progress& progress) {
    engine::ProcessPdfOptions run = options;
    run.progress = progress;
    run.cancel = cancel;
    auto bytes = engine::processPDF(*source.bytes, areas, run);
    cancel.throwIfCancelled();
    return fileResult(*session, source.name, std::move(bytes));
  };
}

// `POST /api/proxies/<id>/effects-preview` `{page, areas, scale?}`: the transparent overlay of
// the page's processed areas (scale 2 unless given) as PNG, with X-Image-Width/-Height.
Response effectsPreview(const ToolRequest& call, engine::PdfProxy& proxy) {
  const json body = parseJsonBody(call.request);
  const int page = static_cast<int>(requireInteger(body, "page"));
  const double scale = scaleOf(body, engine::kPreviewEffectScale);
  auto overlay = engine::processPage(proxy, page, areasOf(body), {.scale = scale, .cancel = call.cancel});
  return pngResponse(overlay.width, overlay.height, std::move(overlay.png));
}

}  // namespace

void addAreaEffectRoutes(ToolRoutes& routes) {
  routes.addJob("area-effects", areaEffectsTask);
  routes.addProxyAction("effects-preview", effectsPreview);
}

}  // namespace vellora::bridge
