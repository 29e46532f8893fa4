/*
 * Serves the session's proxy and image routes. A POST with no id opens a rasteriser proxy from raw
 * bytes or an opened file, stores it, and returns its id and page count. Later calls take the id
 * from the second path segment to delete the proxy, list its page sizes, render one page at a
 * pixel width or a scale, or run a tool's proxy action named by the third segment. The images
 * routes return or delete a stored PNG by id, and any route that matches nothing throws notFound.
 */
#include <cmath>

#include "bridge/api/engine_routes.hpp"
#include "bridge/http/http_error.hpp"
#include "bridge/http/json_body.hpp"
#include "vellora/engine/core/pdf_service.hpp"

namespace vellora::bridge {

using nlohmann::json;

Response EngineRoutes::proxies(const Call& call) {
  auto& proxies = call.session->proxies;
  if (call.is("POST", 1)) {
    // The rasteriser takes over the buffer it opens, so it always gets a copy of its own: of the
    // raw body, or of an opened file's bytes, which other documents and saves still use.
    const bool rawBytes = call.request.header("content-type").starts_with("application/octet-stream");
    // Only a body sent as application/octet-stream counts as raw bytes; anything else must be JSON
    // naming a fileId.
    Bytes bytes = rawBytes ? call.request.body
                           : *call.session->files.get(requireString(parseJsonBody(call.request), "fileId")).bytes;
    auto proxy = engine::PdfProxy::open(std::move(bytes));
    // The page count is read before the proxy is moved into the store.
    const int pageCount = proxy->pageCount();
    return jsonResponse({{"proxyId", proxies.add(std::move(proxy))}, {"pageCount", pageCount}});
  }
  // Guards the segments[1] read below.
  if (call.segments.size() < 2) throw notFound("Unknown route: " + call.request.path);
  const std::string& id = call.segments[1];

  if (call.is("DELETE", 2)) {
    proxies.remove(id);
    return jsonResponse(nullptr);
  }
  if (call.is("GET", 3, "pages")) {
    json pages = json::array();
    for (const auto& size : proxies.get(id)->viewportSizes()) {
      pages.push_back({{"width", size.width}, {"height", size.height}});
    }
    return jsonResponse(pages);
  }
  if (call.is("POST", 3, "render")) {
    const auto proxy = proxies.get(id);
    const json body = parseJsonBody(call.request);
    const int page = static_cast<int>(requireInteger(body, "page"));
    // A non-null width takes precedence; a missing or null width falls through to the scale path.
    if (body.contains("width") && !body["width"].is_null()) {
      // Screens compute widths from layout sizes, which need not be whole pixels.
      const double width = std::round(requireNumber(body, "width"));
      // Rounding happens first, so a width of 0.4 rounds to 0 and is rejected; the negated test
      // also rejects NaN.
      if (!(std::isfinite(width) && width >= 1)) throw badRequest("Field \"width\" must be a positive number");
      return imageResponse(engine::renderPageFromProxy(*proxy, page, static_cast<int>(width), call.cancel),
                           call.cancel);
    }
    const double scale = requireNumber(body, "scale");
    // The negated form rejects NaN as well as zero and negative scales.
    if (!(std::isfinite(scale) && scale > 0)) throw badRequest("Field \"scale\" must be a positive number");
    return imageResponse(proxy->render(page, engine::fixedScale(scale), call.cancel), call.cancel);
  }
  if (call.is("POST", 3)) {
    // An unknown action name falls through to notFound.
    if (const ProxyAction* action = tools_.proxyAction(call.segments[2])) return (*action)(toolRequest(call), *proxies.get(id));
  }
  throw notFound("Unknown route: " + call.request.path);
}

Response EngineRoutes::images(const Call& call) {
  auto& images = call.session->images;
  // Image routes take exactly two segments, with the id second.
  if (call.segments.size() != 2) throw notFound("Unknown route: " + call.request.path);
  const std::string& id = call.segments[1];

  if (call.is("GET", 2)) {
    const ImageHandle image = images.get(id);
    return pngResponse(image.width, image.height, *image.png);
  }
  if (call.is("DELETE", 2)) {
    images.remove(id);
    return jsonResponse(nullptr);
  }
  throw notFound("Unknown route: " + call.request.path);
}

}  // namespace vellora::bridge
