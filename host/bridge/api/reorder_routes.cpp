#include <algorithm>
#include <cmath>
#include <cstdint>

#include "bridge/api/document_jobs.hpp"
#include "bridge/api/tool_routes.hpp"
#include "bridge/http/json_body.hpp"
#include "vellora/engine/reorder/page_number_detection.hpp"
#include "vellora/engine/reorder/reorder_pages.hpp"

// Reorder: a copy of a document with its pages in a new order, and the scan that reads the
// printed page numbers to suggest one.
namespace vellora::bridge {

using nlohmann::json;

namespace {

// `order`: 1-based page numbers. Whether they make a complete order is the engine's check.
std::vector<int> orderOf(const json& body) {
  const auto order = body.find("order");
  if (order == body.end() || !order->is_array()) throw badRequest("Field \"order\" must be a list of page numbers");
  std::vector<int> pages;
  for (const auto& page : *order) {
    if (!page.is_number_integer()) throw badRequest("Field \"order\" must be a list of page numbers");
    pages.push_back(static_cast<int>(std::clamp<std::int64_t>(page.get<std::int64_t>(), INT32_MIN, INT32_MAX)));
  }
  return pages;
}

// `{order, name?}` ("reordered.pdf"): the reordered copy as a new file `{fileId, name, size}`;
// the document keeps its own order.
Response reorder(const ToolRequest& call, const engine::Document& document) {
  const json body = parseJsonBody(call.request);
  const auto order = orderOf(body);
  auto bytes = engine::reorderPages(document, order, {call.cancel});
  return jsonResponse(fileResult(call.session, resultName(body, "reordered.pdf"), std::move(bytes)));
}

// `{documentId | fileId}`: the printed page numbers read in the document's own order. The
// detail `{current, total, pages: [{page, text, confidence}, ...]}` grows page by page, in page
// order; the result is `{pages, suggestion, status}` as `vellora-cli page-numbers-detect`
// prints it.
JobRegistry::Task detectPageNumbersTask(std::shared_ptr<EngineSession> session, const json& body) {
  const JobSource source = jobSource(*session, body);
  return [source](const engine::CancelToken& cancel, const JobProgress& progress) {
    json detail{{"current", 0}, {"total", 0}, {"pages", json::array()}};
    const auto publish = [&] {
      const int total = detail["total"].get<int>();
      const int done = static_cast<int>(detail["pages"].size());
      progress.withDetail(total ? static_cast<int>(std::lround(100.0 * done / total)) : 0, detail);
    };
    engine::PageNumberScanOptions options;
    options.cancel = cancel;
    options.onProgress = [&](int current, int total) {
      detail["current"] = current;
      detail["total"] = total;
      publish();
    };
    options.onPage = [&](int pageIndex, const std::string& text, double confidence) {
      detail["pages"].push_back({{"page", pageIndex + 1}, {"text", text}, {"confidence", confidence}});
      publish();
    };
    const auto results = engine::PageNumberDetectionService().detectPageNumbers(source.bytes(), options);
    cancel.throwIfCancelled();
    return json(engine::PageNumberDetectionService::scanReport(results));
  };
}

}  // namespace

void addReorderRoutes(ToolRoutes& routes) {
  routes.addJob("detect-page-numbers", detectPageNumbersTask);
  routes.addDocumentAction("reorder", reorder);
}

}  // namespace vellora::bridge
