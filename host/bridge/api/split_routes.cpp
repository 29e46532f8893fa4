#include <algorithm>
#include <cstdint>

#include "bridge/api/document_jobs.hpp"
#include "bridge/api/tool_routes.hpp"
#include "bridge/http/json_body.hpp"
#include "vellora/engine/core/error.hpp"
#include "vellora/engine/split/split_document.hpp"
#include "vellora/engine/split/split_modes.hpp"

// Split: the archive of a file's parts, and the plans of the split modes that the engine makes.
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

// `parts`: [{start, end, name}] as a plan gave them, consecutive from page 1. The names become
// archive entries, so they are made safe again here whatever the page sent; a name with nothing
// left is "{base}_k".
std::vector<engine::SplitPart> partsOf(const json& body, const std::string& fileName) {
  const auto& listed = body["parts"];
  const char* shape = "Field \"parts\" must list consecutive {start, end, name} from the first page";
  if (!listed.is_array() || listed.empty()) throw badRequest(shape);
  std::vector<engine::SplitPart> parts;
  std::int64_t next = 1;
  for (const auto& part : listed) {
    if (!part.is_object()) throw badRequest(shape);
    const auto start = requireInteger(part, "start");
    const auto end = requireInteger(part, "end");
    if (start != next || end < start || end > INT32_MAX) throw badRequest(shape);
    std::string name = engine::fileNameFromTitle(optionalString(part, "name").value_or(""));
    if (name.empty()) name = engine::splitBaseName(fileName) + "_" + std::to_string(parts.size() + 1);
    parts.push_back({{static_cast<int>(start), static_cast<int>(end)}, name});
    next = end + 1;
  }
  return parts;
}

// The parts end on the document's last page.
void checkPartsCover(const std::vector<engine::SplitPart>& parts, int pageCount) {
  if (parts.back().pages.end != pageCount) {
    throw engine::EngineError("The parts do not match the document's " + std::to_string(pageCount) + " pages");
  }
}

json partsJson(const std::vector<engine::SplitPart>& parts) {
  json listed = json::array();
  for (const auto& part : parts) listed.push_back({{"start", part.pages.start}, {"end", part.pages.end}, {"name", part.name}});
  return listed;
}

// `{fileId, splitPoints? | parts?}`: the ZIP archive "{base}_split.zip" of the parts, "{base}_k.pdf"
// (the base being the file's name without its first ".pdf") at the split points, or the parts
// of a plan as "{name}.pdf".
JobRegistry::Task splitTask(std::shared_ptr<EngineSession> session, const json& body) {
  const FileHandle file = session->files.get(requireString(body, "fileId"));
  const auto points = splitPointsOf(body);
  const bool planned = body.contains("parts");
  const auto plannedParts = planned ? partsOf(body, file.name) : std::vector<engine::SplitPart>{};
  return [session, file, points, planned, plannedParts](const engine::CancelToken& cancel, const engine::Progress& progress) {
    const auto source = engine::SourcePdf::fromBytes(file.name, file.bytes);
    if (planned) checkPartsCover(plannedParts, source->pageCount());
    const auto parts = planned ? plannedParts
                               : engine::numberedParts(file.name, engine::splitRanges(source->pageCount(), points));
    Bytes archive;
    engine::writePartsArchive(*source, parts, engine::appendTo(archive), {cancel, progress});
    cancel.throwIfCancelled();
    return fileResult(*session, engine::splitArchiveName(file.name), std::move(archive));
  };
}

// `{fileId, mode: "bookmarks", level?}` or `{fileId, mode: "size", maxBytes}`: result `{parts:
// [{start, end, name}], oversizedPages: [page, ...]}`, the parts a split in that mode writes.
JobRegistry::Task splitPlanTask(std::shared_ptr<EngineSession> session, const json& body) {
  const FileHandle file = session->files.get(requireString(body, "fileId"));
  const std::string mode = requireString(body, "mode");
  if (mode != "bookmarks" && mode != "size") throw badRequest("Field \"mode\" must be \"bookmarks\" or \"size\"");
  const double level = optionalNumber(body, "level").value_or(1);
  if (!(level >= 1 && level <= 100)) throw badRequest("Field \"level\" must be a whole number from 1 to 100");
  const double maxBytes = mode == "size" ? requireNumber(body, "maxBytes") : 1;
  if (!(maxBytes >= 1 && maxBytes <= 1e15)) throw badRequest("Field \"maxBytes\" must be a positive number of bytes");
  return [file, mode, level, maxBytes](const engine::CancelToken& cancel, const engine::Progress&) {
    const auto source = engine::SourcePdf::fromBytes(file.name, file.bytes);
    if (mode == "bookmarks") {
      return json{{"parts", partsJson(engine::partsAtBookmarks(*source, static_cast<int>(level)))},
                  {"oversizedPages", json::array()}};
    }
    const auto split = engine::partsNoLargerThan(*source, static_cast<std::uint64_t>(maxBytes), cancel);
    return json{{"parts", partsJson(split.parts)}, {"oversizedPages", split.oversizedPages}};
  };
}

}  // namespace

void addSplitRoutes(ToolRoutes& routes) {
  routes.addJob("split", splitTask);
  routes.addJob("split-plan", splitPlanTask);
}

}  // namespace vellora::bridge
