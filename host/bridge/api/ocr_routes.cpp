/*
 * Registers the searchable-PDF routes: a job that gives a document or file a text layer, a
 * document action reporting which pages already carry text, and an action listing the installed
 * OCR languages. The job's request fields are read and checked when the task is built, and a bad
 * field throws before anything runs. The returned task runs later with its own cancel token and
 * progress, then joins the engine's PDF and its report into one file result.
 */
#include <string>

#include "bridge/api/document_jobs.hpp"
#include "bridge/api/tool_routes.hpp"
#include "bridge/http/json_body.hpp"
#include "vellora/engine/ocr/make_searchable.hpp"

// Make Searchable: which pages have text, the installed languages, and the job that gives the
// scanned pages their text layer.
namespace vellora::bridge {

using nlohmann::json;

namespace {

// `{documentId | fileId, language?, rotatePages?, force?, name?}`.
JobRegistry::Task ocrTask(std::shared_ptr<EngineSession> session, const json& body) {
  // Each setting starts from the OcrOptions default and keeps it when its field is absent.
  const JobSource source = jobSource(*session, body);
  engine::OcrOptions settings;
  settings.languages = optionalString(body, "language").value_or(settings.languages);
  settings.rotatePages = optionalBool(body, "rotatePages", settings.rotatePages);
  settings.force = optionalBool(body, "force", settings.force);
  const std::string name = resultName(body, "searchable.pdf");
  return [session, source, settings, name](const engine::CancelToken& cancel, const engine::Progress& progress) {
    // The lambda is not mutable, so its captured settings are const; a copy is needed to attach
    // this run's cancel token and progress.
    engine::OcrOptions options = settings;
    options.cancel = cancel;
    options.progress = progress;
    auto result = engine::makeSearchable(source.bytes(), options);
    // Checked after the engine returns, so a cancelled run never reaches fileResult.
    cancel.throwIfCancelled();
    json turned = json::array();
    // Each turned page becomes {page, rotation} in the answer.
    for (const auto& turn : result.report.turned) turned.push_back({{"page", turn.page}, {"rotation", turn.rotation}});
    json answer = fileResult(*session, name, std::move(result.pdf));
    answer["recognised"] = result.report.recognised;
    answer["skipped"] = result.report.skipped;
    answer["turned"] = turned;
    return answer;
  };
}

}  // namespace

void addOcrRoutes(ToolRoutes& routes) {
  routes.addJob("ocr", ocrTask);
  routes.addDocumentAction("text-pages", [](const ToolRequest& call, const engine::Document& document) {
    // The open document is serialized to bytes because pagesWithText takes bytes, and it honours
    // the call's cancel token.
    return jsonResponse({{"hasText", engine::pagesWithText(document.serialize(), call.cancel)}});
  });
  routes.addAction("ocr-languages", [](const ToolRequest&) {
    return jsonResponse({{"languages", engine::ocrLanguages()}});
  });
}

}  // namespace vellora::bridge
