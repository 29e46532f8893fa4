/*
 * Answers the overlay preview for one page. It validates page and scale, processes the body's
 * areas through the proxy with the request's cancellation, and replies with the PNG and its size.
 */
#include "bridge/effects_preview.hpp"

#include <cmath>

#include "bridge/document_jobs.hpp"
#include "bridge/engine_routes.hpp"
#include "bridge/http_error.hpp"
#include "bridge/json_body.hpp"
#include "vellora/engine/pipeline/rect_effect_service.hpp"

namespace vellora::bridge {

Response effectsPreview(engine::PdfProxy& proxy, const nlohmann::json& body, const engine::CancelToken& cancel) {
  const int page = static_cast<int>(requireInteger(body, "page"));
  const double scale = optionalNumber(body, "scale").value_or(engine::kPreviewEffectScale);
  if (!(std::isfinite(scale) && scale > 0)) throw badRequest("Field \"scale\" must be a positive number");
  // Because areasOf is evaluated as an argument, a faulty areas field raises its 400 before any
  // page is processed.
  auto overlay = engine::processPage(proxy, page, areasOf(body), {.scale = scale, .cancel = cancel});
  return pngResponse(overlay.width, overlay.height, std::move(overlay.png));
}

}  // namespace vellora::bridge
