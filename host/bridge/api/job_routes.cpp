/*
 * Serves /api/jobs. It starts thumbnail, flatten and tool jobs in the job registry and answers
 * status, cancel and release for a job id within the session. Starting a job answers only its id,
 * at once. The page then reads GET /api/jobs/<id>, optionally with a wait in milliseconds, whose
 * answer carries the state and, once done, the result. Thumbnail jobs render on the named proxy,
 * or on one made from the document when no proxy is named.
 */
#include <string>

#include "bridge/api/document_jobs.hpp"
#include "bridge/api/engine_routes.hpp"
#include "bridge/http/http_error.hpp"
#include "bridge/http/json_body.hpp"
#include "vellora/engine/core/pdf_service.hpp"

namespace vellora::bridge {

using nlohmann::json;

namespace {

// Returns no wait when request.mayWait is false or no wait is given. Otherwise the value is whole
// milliseconds capped at longest: wait=90000 with a 30000 cap waits 30000. Negative or partly
// numeric values are refused.
std::chrono::milliseconds waitOf(const Request& request, std::chrono::milliseconds longest) {
  auto it = request.query.find("wait");
  if (!request.mayWait) return std::chrono::milliseconds(0);
  if (it == request.query.end() || it->second.empty()) return std::chrono::milliseconds(0);
  try {
    std::size_t used = 0;
    const long long milliseconds = std::stoll(it->second, &used);
    if (used == it->second.size() && milliseconds >= 0) {
      return std::min(std::chrono::milliseconds(milliseconds), longest);
    }
  } catch (const std::exception&) {
  }
  throw badRequest("Parameter wait must be a number of milliseconds");
}

// Thumbnails of every page (or the listed pages), rendered one after the other on one proxy.
// The images join the session only when all are done, so a cancelled job leaves nothing.
JobRegistry::Task thumbnailsTask(std::shared_ptr<EngineSession> session, std::shared_ptr<engine::PdfProxy> proxy,
                                 std::shared_ptr<engine::Document> document, std::vector<int> pages, int width) {
  // Shared pointers to the session, proxy and document keep them alive while the job runs, even if
  // their handles are removed. The lambda is mutable because the proxy and page list are filled in
  // when it runs.
  return [session, proxy, document, pages, width](const engine::CancelToken& cancel,
                                                  const engine::Progress& progress) mutable {
    // A proxy made here belongs to this job alone and is never added to the session.
    if (!proxy) proxy = engine::getPDFDocumentProxy(*document);
    // An empty page list means every page, from 1 to the page count.
    if (pages.empty()) {
      for (int page = 1; page <= proxy->pageCount(); ++page) pages.push_back(page);
    }
    std::vector<std::pair<int, ImageHandle>> rendered;
    for (std::size_t i = 0; i < pages.size(); ++i) {
      cancel.throwIfCancelled();
      auto raster = engine::renderPageThumbnail(*proxy, pages[i], width, cancel);
      ImageHandle image{raster.width, raster.height,
                        std::make_shared<const Bytes>(engine::encodePng(raster, engine::PngSpeed::Fast))};
      raster.release();
      rendered.emplace_back(pages[i], std::move(image));
      // Progress is reported after each page using integer division: page 1 of 3 reports 33, and
      // page 3 reports 100.
      progress(static_cast<int>((i + 1) * 100 / pages.size()));
    }
    // A last check before publishing, so a job cancelled after its final render adds no images.
    cancel.throwIfCancelled();
    json images = json::array();
    for (auto& [page, image] : rendered) {
      // Width and height are copied before the image is moved into the table.
      const int imageWidth = image.width;
      const int imageHeight = image.height;
      images.push_back({{"page", page},
                        {"imageId", session->images.add(std::move(image))},
                        {"width", imageWidth},
                        {"height", imageHeight}});
    }
    return json{{"images", images}};
  };
}

}  // namespace

Response EngineRoutes::jobs(const Call& call) {
  if (call.is("POST", 2, "thumbnails")) {
    const json body = parseJsonBody(call.request);
    std::shared_ptr<engine::PdfProxy> proxy;
    std::shared_ptr<engine::Document> document;
    // proxyId takes precedence, and documentId is required only when no proxy is named.
    if (const auto proxyId = optionalString(body, "proxyId")) {
      proxy = call.session->proxies.get(*proxyId);
    } else {
      document = call.session->documents.get(requireString(body, "documentId"));
    }
    // The width is a double compared with >= 1, which also refuses NaN, and it is truncated to int
    // when the job starts.
    const auto width = optionalNumber(body, "width").value_or(engine::kDefaultThumbnailWidth);
    if (!(width >= 1)) throw badRequest("Field \"width\" must be a positive number");
    std::vector<int> pages;
    // An absent or null pages field means all pages. The page numbers themselves are not
    // range-checked here.
    if (body.contains("pages") && !body["pages"].is_null()) {
      if (!body["pages"].is_array()) throw badRequest("Field \"pages\" must be a list of page numbers");
      for (const auto& page : body["pages"]) {
        if (!page.is_number_integer()) throw badRequest("Field \"pages\" must be a list of page numbers");
        pages.push_back(page.get<int>());
      }
    }
    const auto id = jobs_.start(call.sessionId, thumbnailsTask(call.session, std::move(proxy), std::move(document),
                                                               std::move(pages), static_cast<int>(width)));
    return jsonResponse({{"jobId", id}});
  }
  if (call.is("POST", 2, "flatten")) {
    return jsonResponse({{"jobId", jobs_.start(call.sessionId, flattenTask(call.session, parseJsonBody(call.request)))}});
  }
  if (call.is("POST", 2)) {
    // Any other two-segment POST names a tool job. An unknown name falls through, is then taken as
    // a job id with no matching route, and ends in not-found.
    if (const JobStarter* start = tools_.job(call.segments[1])) {
      return jsonResponse({{"jobId", jobs_.start(call.sessionId, (*start)(call.session, parseJsonBody(call.request)))}});
    }
  }
  if (call.segments.size() < 2) throw notFound("Unknown route: " + call.request.path);
  const std::string& id = call.segments[1];

  // GET /api/jobs/<id> answers the status, waiting up to the capped wait for news.
  if (call.is("GET", 2)) return jsonResponse(jobs_.status(call.sessionId, id, waitOf(call.request, longestJobWait_)));
  if (call.is("POST", 3, "cancel")) {
    jobs_.cancel(call.sessionId, id);
    return jsonResponse(nullptr);
  }
  if (call.is("DELETE", 2)) {
    // Release cancels the job if it is still running and then forgets it.
    jobs_.release(call.sessionId, id);
    return jsonResponse(nullptr);
  }
  throw notFound("Unknown route: " + call.request.path);
}

}  // namespace vellora::bridge
