#pragma once

#include <nlohmann/json.hpp>

#include "bridge/http_message.hpp"
#include "vellora/engine/cancel.hpp"
#include "vellora/engine/pdf_proxy.hpp"

namespace vellora::bridge {

// `POST /api/proxies/<id>/effects-preview` `{page, areas, scale?}`: the transparent overlay of
// the page's processed areas (scale 2 unless given) as PNG, with X-Image-Width/-Height.
Response effectsPreview(engine::PdfProxy& proxy, const nlohmann::json& body, const engine::CancelToken& cancel);

}  // namespace vellora::bridge
