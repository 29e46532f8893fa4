#include <algorithm>
#include <cstdint>
#include <optional>

#include "bridge/api/document_jobs.hpp"
#include "bridge/api/tool_routes.hpp"
#include "bridge/http/json_body.hpp"
#include "vellora/engine/merge/merge_documents.hpp"

// Merge: several files joined into one document.
namespace vellora::bridge {

using nlohmann::json;

namespace {

std::vector<FileHandle> filesOf(EngineSession& session, const json& body) {
  if (!body.contains("fileIds") || !body["fileIds"].is_array()) throw badRequest("Field \"fileIds\" must be a list");
  std::vector<FileHandle> files;
  for (const auto& id : body["fileIds"]) {
    if (!id.is_string()) throw badRequest("Field \"fileIds\" must be a list of file ids");
    files.push_back(session.files.get(id.get<std::string>()));
  }
  return files;
}

// `pages`: per file, the page numbers (1-based, in order) it gives, or null for every page.
std::vector<std::optional<std::vector<int>>> pagesOf(const json& body, std::size_t fileCount) {
  std::vector<std::optional<std::vector<int>>> pages(fileCount);
  if (!body.contains("pages") || body["pages"].is_null()) return pages;
  const char* shape = "Field \"pages\" must list, per file, its page numbers or null";
  const auto& listed = body["pages"];
  if (!listed.is_array() || listed.size() != fileCount) throw badRequest(shape);
  for (std::size_t index = 0; index < fileCount; ++index) {
    if (listed[index].is_null()) continue;
    if (!listed[index].is_array() || listed[index].empty()) throw badRequest(shape);
    std::vector<int> numbers;
    for (const auto& page : listed[index]) {
      if (!page.is_number_integer()) throw badRequest(shape);
      numbers.push_back(static_cast<int>(std::clamp<std::int64_t>(page.get<std::int64_t>(), -1, INT32_MAX)));
    }
    pages[index] = std::move(numbers);
  }
  return pages;
}

// `{fileIds, pages?, collate?, reverseSecond?, name?, flatten?, scale?}`: the pages of the files
// in the order listed (every page, or those `pages` names; a file listed twice gives its pages
// twice), or with `collate` the two files' pages taken alternately (the second's from its last
// with `reverseSecond`). The files' bytes are shared, not copied.
JobRegistry::Task mergeTask(std::shared_ptr<EngineSession> session, const json& body) {
  const auto files = filesOf(*session, body);
  const auto pages = pagesOf(body, files.size());
  const bool collate = optionalBool(body, "collate", false);
  const bool reverseSecond = optionalBool(body, "reverseSecond", false);
  if (collate && files.size() != 2) throw badRequest("Collating takes exactly two files: fronts, then backs");
  const FlattenStep flatten = flattenStepOf(body);
  const std::string name = resultName(body, "combined-document.pdf");
  return [session, files, pages, collate, reverseSecond, flatten, name](const engine::CancelToken& cancel,
                                                                         const engine::Progress& progress) {
    engine::MergeSources sources;
    for (std::size_t index = 0; index < files.size(); ++index) {
      auto source = engine::SourcePdf::fromBytes(files[index].name, files[index].bytes);
      sources.push_back(pages[index] ? engine::sourceOfPages(*source, *pages[index]) : source);
    }
    const engine::MergeOptions options{cancel, flatten.firstStage(progress)};
    auto merged = collate ? engine::collateDocuments(sources[0], sources[1], reverseSecond, options)
                          : engine::mergeDocuments(sources, options);
    auto bytes = flatten.finish(std::move(merged), cancel, progress);
    cancel.throwIfCancelled();
    return fileResult(*session, name, std::move(bytes));
  };
}

}  // namespace

void addMergeRoutes(ToolRoutes& routes) { routes.addJob("merge-documents", mergeTask); }

}  // namespace vellora::bridge
