#include "bridge/api/document_jobs.hpp"
#include "bridge/api/engine_routes.hpp"
#include "bridge/api/tool_routes.hpp"
#include "bridge/http/json_body.hpp"
#include "vellora/engine/pipeline/rect_effect_service.hpp"
#include "vellora/engine/redaction/text_search_json.hpp"

// Hide Content, Save Toner and Add Text: the areas burnt into a file, and the preview overlay.
namespace vellora::bridge {

using nlohmann::json;

namespace {

// `{fileId, areas, applyToAllPages?, scale?, author?, producer?, redact?, removeHiddenData?,
// searchedTerms?}`: the areas burnt into the file; with `redact` (Hide Content) what lies under
// them is taken out first, and the result lists as `flattenedPages` the pages that could only be
// flattened. With `removeHiddenData` the document's hidden data goes too (the mentions of the
// searched terms in fields, outline and notes with it), and the result says what as
// `hiddenDataRemoved`.
JobRegistry::Task areaEffectsTask(std::shared_ptr<EngineSession> session, const json& body) {
  const FileHandle source = session->files.get(requireString(body, "fileId"));
  engine::ProcessPdfOptions options;
  options.applyToAllPages = optionalBool(body, "applyToAllPages", false);
  options.scale = scaleOf(body, engine::kDefaultEffectScale);
  options.author = optionalString(body, "author");
  options.producer = optionalString(body, "producer");
  options.redact = optionalBool(body, "redact", false);
  options.removeHiddenData = optionalBool(body, "removeHiddenData", false);
  if (body.contains("searchedTerms")) {
    options.searchedTerms = parsedOrBadRequest([&] { return engine::redaction::searchTermsFromJson(body["searchedTerms"]); });
    // No term searched yet is no term to look for in fields and outline.
    if (!options.searchedTerms.empty()) {
      parsedOrBadRequest([&] { return engine::redaction::TextFinder(options.searchedTerms); });
    }
  }
  auto areas = areasOf(body);
  return [session, source, options, areas](const engine::CancelToken& cancel, const engine::Progress& progress) {
    engine::ProcessPdfOptions run = options;
    run.progress = progress;
    run.cancel = cancel;
    std::vector<int> flattened;
    run.pageFlattened = [&flattened](int page) { flattened.push_back(page); };
    json hiddenData;
    run.hiddenDataRemoved = [&hiddenData](const engine::redaction::HiddenDataRemoved& removed) {
      hiddenData = removed.toJson();
    };
    auto bytes = engine::processPDF(*source.bytes, areas, run);
    cancel.throwIfCancelled();
    auto result = fileResult(*session, source.name, std::move(bytes));
    if (run.redact) result["flattenedPages"] = flattened;
    if (!hiddenData.is_null()) result["hiddenDataRemoved"] = hiddenData;
    return result;
  };
}

// `{fileId, terms}`: Hide Content's search, page by page (progress per page), answering the
// matches as `{matches: [{page (1-based), text, before, after, box, boxes}]}`.
JobRegistry::Task findTextTask(std::shared_ptr<EngineSession> session, const json& body) {
  const FileHandle source = session->files.get(requireString(body, "fileId"));
  if (!body.contains("terms")) throw badRequest("Missing field \"terms\"");
  const auto terms = parsedOrBadRequest([&] { return engine::redaction::searchTermsFromJson(body["terms"]); });
  // Terms that cannot be searched for are refused before the job starts.
  parsedOrBadRequest([&] { return engine::redaction::TextFinder(terms); });
  return [source, terms](const engine::CancelToken& cancel, const engine::Progress& progress) {
    const auto matches = engine::redaction::findText(
        *source.bytes, terms, [&progress](int done, int total) { if (progress) progress(done * 100 / total); }, cancel);
    cancel.throwIfCancelled();
    return engine::redaction::matchesToJson(matches);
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
  routes.addJob("find-text", findTextTask);
  routes.addProxyAction("effects-preview", effectsPreview);
}

}  // namespace vellora::bridge
