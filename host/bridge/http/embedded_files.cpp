/*
 * Serves a request path from the embedded asset table. The path is turned into a relative name,
 * and candidate names are tried until one exists. The matched file is then decompressed and typed
 * by the candidate that matched.
 */
#include "bridge/http/embedded_files.hpp"

#include <array>
#include <string>

#include "bridge/http/content_type.hpp"
#include "bridge/services/debug_log.hpp"
#include "bridge/http/uri.hpp"

namespace vellora::bridge {

namespace {

// "/" loses its trailing slash and becomes "", which maps to index.html. "/docs/" becomes "docs".
std::string relativeFilePath(std::string_view requestPath) {
  if (requestPath.ends_with('/')) requestPath.remove_suffix(1);
  std::string path = percentDecode(requestPath);
  if (path.empty()) return "index.html";
  if (path.starts_with('/')) path.erase(0, 1);
  return path;
}

}  // namespace

Response serveEmbeddedFile(const assets::AssetTable& table, std::string_view requestPath) {
  const std::string path = relativeFilePath(requestPath);
  // For "docs", the candidates are "docs", "docs.html", "docs/index.html" and "index.html". An
  // unknown path falls back to the entry page, so a 404 needs index.html itself to be missing.
  const std::array<std::string, 4> candidates{path, path + ".html", path + "/index.html", "index.html"};

  const assets::EmbeddedFile* file = nullptr;
  std::string served;
  for (std::size_t i = 0; i < candidates.size() && file == nullptr; ++i) {
    if (i > 0) debugLog("embedded file \"" + path + "\" not found; trying \"" + candidates[i] + "\"");
    file = table.find("/" + candidates[i]);
    served = candidates[i];
  }
  if (file == nullptr) return Response::error(404, "Not found: " + path);

  auto bytes = assets::decompress(*file);
  // The type follows the matched name, so "docs" served as "docs.html" is typed as HTML.
  auto type = contentTypeFor(served, bytes);
  return Response::bytes(std::move(bytes), std::move(type));
}

}  // namespace vellora::bridge
