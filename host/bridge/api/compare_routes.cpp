#include <algorithm>
#include <string>

#include "bridge/api/engine_session.hpp"
#include "bridge/http/http_error.hpp"
#include "bridge/api/tool_routes.hpp"
#include "bridge/http/json_body.hpp"
#include "vellora/engine/compare/compare_documents.hpp"
#include "vellora/engine/compare/compare_json.hpp"
#include "vellora/engine/compare/diff_lines.hpp"
#include "vellora/engine/compare/visual_compare.hpp"
#include "vellora/engine/core/pdf_proxy.hpp"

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

// `{baseFileId, compareFileId, compareByPages?}`: the comparison result and its `comparisonId`.
// The pages' blocks stay in the engine with the comparison, so a "modified" page's difference is
// asked for by page number and only the difference travels.
JobRegistry::Task compareTask(std::shared_ptr<EngineSession> session, const json& body) {
  const FileHandle base = session->files.get(requireString(body, "baseFileId"));
  const FileHandle compare = session->files.get(requireString(body, "compareFileId"));
  const auto byPages = body.find("compareByPages");
  if (byPages != body.end() && !byPages->is_boolean()) throw badRequest("Field \"compareByPages\" must be true or false");
  const bool compareByPages = byPages == body.end() || byPages->get<bool>();
  return [session, base, compare, compareByPages](const engine::CancelToken& cancel, const JobProgress& progress) {
    engine::CompareOptions options;
    options.compareByPages = compareByPages;
    options.cancel = cancel;
    options.onProgress = [&progress](const engine::CompareProgress& event) {
      progress.withDetail(percentOf(event), {{"stage", event.stage},
                                             {"processedPages", event.processedPages},
                                             {"totalPages", event.totalPages}});
    };
    auto comparison = std::make_shared<ComparisonHandle>();
    comparison->result = engine::compareDocuments({base.type, *base.bytes}, {compare.type, *compare.bytes}, options);
    cancel.throwIfCancelled();
    json result = engine::toJson(comparison->result);
    // Last, so that a cancelled or failed job leaves nothing behind.
    result["comparisonId"] = session->comparisons.add(std::move(comparison));
    return result;
  };
}

// `{comparisonId, pageNumber}`: that page's word difference (computed now if it is still
// pending; its blocks are then dropped) and its lines. A page without one answers empty lists.
Response pageDiff(const ToolRequest& call) {
  const json body = parseJsonBody(call.request);
  const auto comparison = call.session.comparisons.get(requireString(body, "comparisonId"));
  const auto pageNumber = requireInteger(body, "pageNumber");
  std::lock_guard lock(comparison->mutex);
  auto& pages = comparison->result.pageResults;
  const auto page = std::find_if(pages.begin(), pages.end(), [&](const engine::PageResult& result) {
    return result.pageNumber == pageNumber;
  });
  if (page == pages.end()) throw notFound("Unknown page of the comparison: " + std::to_string(pageNumber));
  call.cancel.throwIfCancelled();
  engine::resolvePendingDiff(*page);
  const engine::DiffPair diff = page->diffBlocks.value_or(engine::DiffPair{});
  json lines = json::array();
  for (const auto& line : engine::diffLines(diff)) lines.push_back(engine::toJson(line));
  json result = engine::toJson(diff);
  result["lines"] = std::move(lines);
  return jsonResponse(result);
}

// `{comparisonId}`: the comparison is forgotten (a new one replaced it, or the screen closed).
Response releaseComparison(const ToolRequest& call) {
  call.session.comparisons.remove(requireString(parseJsonBody(call.request), "comparisonId"));
  return jsonResponse(nullptr);
}

}  // namespace

// `{baseFileId, compareFileId, dpi?, tolerance?, ignoreAntialiasing?}`: how each page pair
// differs in look, `{basePageCount, comparePageCount, pages: [{pageNumber, status, changedShare,
// regions: [{x, y, width, height, kind}]}]}`, the regions as fractions of the page.
JobRegistry::Task visualCompareTask(std::shared_ptr<EngineSession> session, const json& body) {
  const FileHandle base = session->files.get(requireString(body, "baseFileId"));
  const FileHandle compare = session->files.get(requireString(body, "compareFileId"));
  engine::VisualCompareOptions options;
  options.dpi = optionalNumber(body, "dpi").value_or(options.dpi);
  if (!(options.dpi >= 10 && options.dpi <= 600)) throw badRequest("Field \"dpi\" must be a number from 10 to 600");
  options.pixels.tolerance = optionalNumber(body, "tolerance").value_or(options.pixels.tolerance);
  if (!(options.pixels.tolerance >= 0 && options.pixels.tolerance <= 1)) {
    throw badRequest("Field \"tolerance\" must be a number from 0 to 1");
  }
  options.pixels.ignoreAntialiasing = optionalBool(body, "ignoreAntialiasing", false);
  return [base, compare, options](const engine::CancelToken& cancel, const JobProgress& progress) {
    auto run = options;
    run.cancel = cancel;
    run.progress = progress;
    const auto before = engine::PdfProxy::open(*base.bytes);
    const auto after = engine::PdfProxy::open(*compare.bytes);
    return json(engine::visualComparisonJson(engine::compareVisually(*before, *after, run), true));
  };
}

void addCompareRoutes(ToolRoutes& routes) {
  routes.addJob("compare", compareTask);
  routes.addJob("compare-visual", visualCompareTask);
  routes.addAction("compare-diff", pageDiff);
  routes.addAction("compare-release", releaseComparison);
}

}  // namespace vellora::bridge
