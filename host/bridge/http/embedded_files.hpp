#pragma once

#include <string_view>

#include "assets/asset_table.hpp"
#include "bridge/http/http_message.hpp"

namespace vellora::bridge {

// Answers a request for an interface file. Unknown paths fall back to "path.html",
// "path/index.html" and finally "index.html", so every route of the single-page interface loads
// it; 404 only when even "index.html" is missing. No content-security-policy header is added.
Response serveEmbeddedFile(const assets::AssetTable& table, std::string_view requestPath);

}  // namespace vellora::bridge
