#include <filesystem>

#include "bridge/api/document_jobs.hpp"
#include "bridge/api/tool_routes.hpp"
#include "bridge/http/json_body.hpp"
#include "bridge/services/batch_archive.hpp"
#include "bridge/services/safe_file_name.hpp"
#include "vellora/engine/batch/batch_processor.hpp"

// Batch processing: one request applied to files the user picked, into one ZIP archive. Paths
// travel, not bytes: the engine reads each file when its turn comes.
namespace vellora::bridge {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

json optionalText(const std::optional<std::string>& text) { return text ? json(*text) : json(nullptr); }

// The batch dialog's state, as the job's `detail`.
json stateRecord(const engine::BatchState& state) {
  return {{"status", engine::batchStatusName(state.status)},
          {"progress", state.progress},
          {"currentFileIndex", state.currentFileIndex},
          {"totalFiles", state.totalFiles},
          {"currentFileName", optionalText(state.currentFileName)},
          {"error", optionalText(state.error)}};
}

engine::BatchRequest requestOf(const json& body) {
  engine::BatchRequest request;
  if (const auto type = optionalString(body, "type")) request.type = *type;
  if (body.contains("config")) request.config = body["config"];
  parsedOrBadRequest([&] { return engine::handlerFor(request); });
  return request;
}

// Each path must be in the file-system scope (picked in the open dialog); the entry is named
// after the path as given, the file is read through its canonical form.
std::vector<engine::BatchInput> inputsOf(const json& body, const FileSystemScope& scope) {
  const auto paths = body.find("paths");
  if (paths == body.end() || !paths->is_array() || paths->empty()) {
    throw badRequest("Field \"paths\" must be a non-empty list of paths");
  }
  std::vector<engine::BatchInput> inputs;
  for (const auto& path : *paths) {
    if (!path.is_string()) throw badRequest("Field \"paths\" must be a non-empty list of paths");
    const std::string requested = path.get<std::string>();
    inputs.push_back({scope.resolve(requested), safeBaseName(fs::path(requested).filename().string())});
  }
  return inputs;
}

// `{paths: [path, ...], output, config, type?}`: each file read in turn, the request
// ("apply-processing-config" by default, or the diagnostic "process-pdf") applied, and the
// results streamed into the archive at `output`. `detail` carries the batch state; cancelling
// ends the batch after the file being processed.
JobRegistry::Task batchTask(const FileSystemScope& scope, const json& body) {
  const engine::BatchRequest request = requestOf(body);
  const auto inputs = inputsOf(body, scope);
  const fs::path output = scope.resolve(requireString(body, "output"));
  for (const auto& input : inputs) {
    std::error_code error;
    if (fs::equivalent(input.path, output, error)) throw badRequest("The archive must not be one of the files");
  }
  auto target = std::make_shared<const WriteTarget>(scope.writeTarget(output));
  return [request, inputs, output, target](const engine::CancelToken& cancel, const JobProgress& progress) {
    engine::BatchOptions options;
    options.cancel = cancel;
    options.onState = [&progress](const engine::BatchState& state) {
      progress.withDetail(state.progress, stateRecord(state));
    };
    const auto outcome = writeBatchArchive(*target, request, inputs, options);
    if (outcome.state.status != engine::BatchStatus::Completed) {
      throw engine::EngineError(outcome.state.error.value_or("Unknown error"));
    }
    return json{{"archive", output.string()}, {"files", outcome.archivedFiles}};
  };
}

}  // namespace

void addBatchRoutes(ToolRoutes& routes) {
  const FileSystemScope& scope = routes.fileSystemScope();
  routes.addJob("batch", [&scope](std::shared_ptr<EngineSession>, const json& body) { return batchTask(scope, body); });
}

}  // namespace vellora::bridge
