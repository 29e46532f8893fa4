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

// `{fileIds, name?, flatten?, scale?}`: every page of the files in the order listed (a file
// listed twice gives its pages twice). The files' bytes are shared, not copied.
JobRegistry::Task mergeTask(std::shared_ptr<EngineSession> session, const json& body) {
  const auto files = filesOf(*session, body);
  const FlattenStep flatten = flattenStepOf(body);
  const std::string name = resultName(body, "combined-document.pdf");
  return [session, files, flatten, name](const engine::CancelToken& cancel, const engine::Progress& progress) {
    engine::MergeSources sources;
    for (const auto& file : files) sources.push_back(engine::SourcePdf::fromBytes(file.name, file.bytes));
    auto merged = engine::mergeDocuments(sources, {cancel, flatten.firstStage(progress)});
    auto bytes = flatten.finish(std::move(merged), cancel, progress);
    cancel.throwIfCancelled();
    return fileResult(*session, name, std::move(bytes));
  };
}

}  // namespace

void addMergeRoutes(ToolRoutes& routes) { routes.addJob("merge-documents", mergeTask); }

}  // namespace vellora::bridge
