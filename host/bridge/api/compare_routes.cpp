#include "bridge/api/document_jobs.hpp"
#include "bridge/api/tool_routes.hpp"
#include "bridge/http/json_body.hpp"
#include "vellora/engine/compare/compare_documents.hpp"
#include "vellora/engine/compare/compare_json.hpp"
#include "vellora/engine/compare/diff_lines.hpp"

// Compare: the comparison of two files as a job, and one page's word difference on request.
namespace vellora::bridge {

using nlohmann::json;

namespace {

// The job's progress: each file's reading takes 45 %, scoring the pages the last 10 %; the
// stage itself is the `detail`.
int percentOf(const engine::CompareProgress& event) {
  const double share = event.totalPages > 0 ? static_cast<double>(event.processedPages) / event.totalPages : 1;
  if (event.stage == "loading-base") return static_cast<int>(share * 45);
  if (event.stage == "loading-compare") return 45 + static_cast<int>(share * 45);
  return 90 + static_cast<int>(share * 10);
}

// `{baseFileId, compareFileId, compareByPages?}`: the comparison result, modified pages carrying
// their raw blocks for the difference the page asks for later.
JobRegistry::Task compareTask(std::shared_ptr<EngineSession> session, const json& body) {
  const FileHandle base = session->files.get(requireString(body, "baseFileId"));
  const FileHandle compare = session->files.get(requireString(body, "compareFileId"));
  const auto byPages = body.find("compareByPages");
  if (byPages != body.end() && !byPages->is_boolean()) throw badRequest("Field \"compareByPages\" must be true or false");
  const bool compareByPages = byPages == body.end() || byPages->get<bool>();
  return [base, compare, compareByPages](const engine::CancelToken& cancel, const JobProgress& progress) {
    engine::CompareOptions options;
    options.compareByPages = compareByPages;
    options.cancel = cancel;
    options.onProgress = [&progress](const engine::CompareProgress& event) {
      progress.withDetail(percentOf(event), {{"stage", event.stage},
                                             {"processedPages", event.processedPages},
                                             {"totalPages", event.totalPages}});
    };
    const auto result = engine::compareDocuments({base.type, *base.bytes}, {compare.type, *compare.bytes}, options);
    cancel.throwIfCancelled();
    return engine::toJson(result);
  };
}

// `{baseBlocks, compareBlocks}` (a page's raw blocks): the word difference and its lines.
Response pageDiff(const ToolRequest& call) {
  const json body = parseJsonBody(call.request);
  const auto blocksOf = [&](const char* field) {
    if (!body.contains(field)) throw badRequest(std::string("Field \"") + field + "\" is required");
    return parsedOrBadRequest([&] { return engine::textBlocksFromJson(body[field]); });
  };
  const auto diff = engine::computeDiffOverlay(blocksOf("baseBlocks"), blocksOf("compareBlocks"));
  call.cancel.throwIfCancelled();
  json lines = json::array();
  for (const auto& line : engine::diffLines(diff)) lines.push_back(engine::toJson(line));
  json result = engine::toJson(diff);
  result["lines"] = std::move(lines);
  return jsonResponse(result);
}

}  // namespace

void addCompareRoutes(ToolRoutes& routes) {
  routes.addJob("compare", compareTask);
  routes.addAction("compare-diff", pageDiff);
}

}  // namespace vellora::bridge
