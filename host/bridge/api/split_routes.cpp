#include <algorithm>
#include <cstdint>

#include "bridge/api/document_jobs.hpp"
#include "bridge/api/tool_routes.hpp"
#include "bridge/http/json_body.hpp"
#include "vellora/engine/split/split_document.hpp"

// Split: the archive of a file's parts.
namespace vellora::bridge {

using nlohmann::json;

namespace {

// `splitPoints`: page numbers that start a part; absent means none.
std::vector<int> splitPointsOf(const json& body) {
  if (!body.contains("splitPoints") || body["splitPoints"].is_null()) return {};
  const auto& points = body["splitPoints"];
  if (!points.is_array()) throw badRequest("Field \"splitPoints\" must be a list of page numbers");
  std::vector<int> pages;
  for (const auto& point : points) {
    if (!point.is_number_integer()) throw badRequest("Field \"splitPoints\" must be a list of page numbers");
    pages.push_back(static_cast<int>(std::clamp<std::int64_t>(point.get<std::int64_t>(), -1, INT32_MAX)));
  }
  return pages;
}

// `{fileId, splitPoints?}`: the ZIP archive "{base}_split.zip" of the parts "{base}_k.pdf", the
// base being the file's name without its first ".pdf".
JobRegistry::Task splitTask(std::shared_ptr<EngineSession> session, const json& body) {
  const FileHandle file = session->files.get(requireString(body, "fileId"));
  const auto points = splitPointsOf(body);
  return [session, file, points](const engine::CancelToken& cancel, const engine::Progress& progress) {
    const auto source = engine::SourcePdf::fromBytes(file.name, file.bytes);
    Bytes archive;
    engine::writeSplitArchive(*source, points, engine::appendTo(archive), {cancel, progress});
    cancel.throwIfCancelled();
    return fileResult(*session, engine::splitArchiveName(file.name), std::move(archive));
  };
}

}  // namespace

void addSplitRoutes(ToolRoutes& routes) { routes.addJob("split", splitTask); }

}  // namespace vellora::bridge
