/*
 * Builds the tasks for jobs that turn a session file into a new one, namely flattening and burning
 * in area effects. The request body is validated while the task is built, so a 400 comes before
 * the job starts. The task then runs the engine with the job's progress and cancellation and hands
 * its bytes to fileResult. That stores them as a new session file named after the source.
 */
#include "bridge/document_jobs.hpp"

#include <chrono>
#include <cmath>

#include "bridge/content_type.hpp"
#include "bridge/http_error.hpp"
#include "bridge/json_body.hpp"
#include "vellora/engine/error.hpp"
#include "vellora/engine/flatten.hpp"
#include "vellora/engine/pipeline/effect_area_json.hpp"
#include "vellora/engine/pipeline/rect_effect_service.hpp"

namespace vellora::bridge {

using nlohmann::json;

namespace {

// This is wall-clock milliseconds since the epoch, used as the new file's lastModified.
std::int64_t nowInMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The optional `scale` of a job: pixels per point, default `fallback`.
double scaleOf(const json& body, double fallback) {
  const double scale = optionalNumber(body, "scale").value_or(fallback);
  // NaN, infinities, zero and negatives are refused; "scale": 0, for example, gives a 400.
  if (!(std::isfinite(scale) && scale > 0)) throw badRequest("Field \"scale\" must be a positive number");
  return scale;
}

}  // namespace

std::vector<engine::EffectArea> areasOf(const json& body) {
  // A missing field gets its own message, and malformed areas turn the engine's error into a 400.
  if (!body.contains("areas")) throw badRequest("Field \"areas\" is missing");
  try {
    return engine::effectAreasFromJson(body["areas"]);
  } catch (const engine::EngineError& error) {
    throw badRequest(error.what());
  }
}

json fileResult(EngineSession& session, const std::string& name, Bytes bytes) {
  FileHandle file;
  file.name = name;
  file.lastModified = nowInMilliseconds();
  // An unknown extension yields an empty type. A name like "out.xyz", for example, gets "".
  file.type = contentTypeForName(name);
  // The size is read before the bytes are moved away.
  const auto size = bytes.size();
  file.bytes = std::make_shared<const Bytes>(std::move(bytes));
  const std::string id = session.files.add(std::move(file));
  return {{"fileId", id}, {"name", name}, {"size", size}};
}

JobRegistry::Task flattenTask(std::shared_ptr<EngineSession> session, const json& body) {
  // The handle is copied, so the task keeps sharing the source bytes through its pointer.
  const FileHandle source = session->files.get(requireString(body, "fileId"));
  const double scale = scaleOf(body, engine::kDefaultFlattenScale);
  return [session, source, scale](const engine::CancelToken& cancel, const engine::Progress& progress) {
    auto bytes = engine::flattenPDF(*source.bytes, engine::FlattenOptions{.scale = scale, .progress = progress,
                                                                          .cancel = cancel});
    cancel.throwIfCancelled();
    return fileResult(*session, source.name, std::move(bytes));
  };
}

JobRegistry::Task areaEffectsTask(std::shared_ptr<EngineSession> session, const json& body) {
  const FileHandle source = session->files.get(requireString(body, "fileId"));
  engine::ProcessPdfOptions options;
  options.applyToAllPages = optionalBool(body, "applyToAllPages", false);
  options.scale = scaleOf(body, engine::kDefaultEffectScale);
  options.author = optionalString(body, "author");
  options.producer = optionalString(body, "producer");
  auto areas = areasOf(body);
  return [session, source, options, areas](const engine::CancelToken& cancel, const engine::Progress& progress) {
    // The captured options are const inside the lambda, so progress and cancel are set on a
    // per-run copy.
    engine::ProcessPdfOptions run = options;
    run.progress = progress;
    run.cancel = cancel;
    auto bytes = engine::processPDF(*source.bytes, areas, run);
    cancel.throwIfCancelled();
    return fileResult(*session, source.name, std::move(bytes));
  };
}

}  // namespace vellora::bridge
