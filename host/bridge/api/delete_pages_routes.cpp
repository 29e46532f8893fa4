#include <algorithm>
#include <cmath>
#include <cstdint>

#include "bridge/api/document_jobs.hpp"
#include "bridge/api/tool_routes.hpp"
#include "bridge/http/json_body.hpp"
#include "vellora/engine/delete_pages/delete_pages.hpp"
#include "vellora/engine/delete_pages/empty_pages.hpp"

// Delete pages: the shortened document, and the search for blank pages.
namespace vellora::bridge {

using nlohmann::json;

namespace {

// `pagesToKeep`: the page numbers (1-based) the new document holds, in its order.
std::vector<int> pagesToKeepOf(const json& body) {
  const auto& pages = body["pagesToKeep"];
  if (!pages.is_array()) throw badRequest("Field \"pagesToKeep\" must be a list of page numbers");
  std::vector<int> numbers;
  for (const auto& page : pages) {
    if (!page.is_number_integer()) throw badRequest("Field \"pagesToKeep\" must be a list of page numbers");
    numbers.push_back(static_cast<int>(std::clamp<std::int64_t>(page.get<std::int64_t>(), -1, INT32_MAX)));
  }
  return numbers;
}

// `{pagesToKeep?, name?}`: a new file `{fileId, name, size}` holding only those pages; without
// `pagesToKeep`, the document saved as it is (nothing marked for deletion).
Response deletePagesAction(const ToolRequest& call, const engine::Document& document) {
  const json body = parseJsonBody(call.request);
  const std::string name = resultName(body, "deleted_pages.pdf");
  auto bytes = body.contains("pagesToKeep") ? engine::deletePages(document, pagesToKeepOf(body), call.cancel)
                                            : document.serialize();
  call.cancel.throwIfCancelled();
  return Response::json(fileResult(call.session, name, std::move(bytes)).dump());
}

double numberIn(const json& body, const char* field, double fallback, double low, double high) {
  const double value = optionalNumber(body, field).value_or(fallback);
  if (!(std::isfinite(value) && value >= low && value <= high)) {
    throw badRequest("Field \"" + std::string(field) + "\" must be a number from " + json(low).dump() + " to " +
                     json(high).dump());
  }
  return value;
}

// `{documentId | fileId, contentThreshold?, brightnessThreshold?, analysisWidth?}`: result
// `{emptyPages: [page, ...]}`, ascending and 1-based.
JobRegistry::Task emptyPagesTask(std::shared_ptr<EngineSession> session, const json& body) {
  const JobSource source = jobSource(*session, body);
  engine::EmptyPageOptions options;
  options.contentThreshold = numberIn(body, "contentThreshold", options.contentThreshold, 0, 1);
  options.brightnessThreshold = numberIn(body, "brightnessThreshold", options.brightnessThreshold, 0, 256);
  options.analysisWidth = static_cast<int>(numberIn(body, "analysisWidth", options.analysisWidth, 1, 1000));
  return [source, options](const engine::CancelToken& cancel, const engine::Progress& progress) {
    auto run = options;
    run.cancel = cancel;
    run.progress = progress;
    const auto pages = source.document ? engine::detectEmptyPages(*source.document, run)
                                       : engine::detectEmptyPages(*source.fileBytes, run);
    return json{{"emptyPages", pages}};
  };
}

}  // namespace

void addDeletePagesRoutes(ToolRoutes& routes) {
  routes.addDocumentAction("delete-pages", deletePagesAction);
  routes.addJob("empty-pages", emptyPagesTask);
}

}  // namespace vellora::bridge
