/*
 * Turns a job's request into a new session file. It reads and checks the shared fields `scale`,
 * `name` and `areas`, picks the source (an open document or a stored file), and can run flattening
 * and text reading after the job's main step. Progress callbacks are remapped so that each stage
 * reports into its own share of 0 to 100. `fileResult` stores the final bytes as a new file
 * handle, and `flattenTask` runs flattening alone as a job.
 */
#include "bridge/api/document_jobs.hpp"

#include <chrono>
#include <cmath>

#include "bridge/http/content_type.hpp"
#include "bridge/http/json_body.hpp"
#include "vellora/engine/core/pdf_service.hpp"
#include "vellora/engine/flatten/flatten.hpp"
#include "vellora/engine/ocr/make_searchable.hpp"
#include "vellora/engine/pipeline/effect_area_json.hpp"

namespace vellora::bridge {

using nlohmann::json;

namespace {

// Wall-clock milliseconds since the epoch, stored as the new file's `lastModified`.
std::int64_t nowInMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

double scaleOf(const json& body, double fallback) {
  const double scale = optionalNumber(body, "scale").value_or(fallback);
  // Written as a negation so that NaN also fails, since every comparison with NaN is false; zero,
  // negatives and infinity are rejected too.
  if (!(std::isfinite(scale) && scale > 0)) throw badRequest("Field \"scale\" must be a positive number");
  return scale;
}

std::string resultName(const json& body, const char* fallback) { return optionalString(body, "name").value_or(fallback); }

std::vector<engine::EffectArea> areasOf(const json& body) {
  if (!body.contains("areas")) throw badRequest("Field \"areas\" is missing");
  return parsedOrBadRequest([&] { return engine::effectAreasFromJson(body["areas"]); });
}

json fileResult(EngineSession& session, const std::string& name, Bytes bytes) {
  FileHandle file;
  file.name = name;
  file.lastModified = nowInMilliseconds();
  file.type = contentTypeForName(name);
  // The size is read before `bytes` is moved into the shared handle.
  const auto size = bytes.size();
  file.bytes = std::make_shared<const Bytes>(std::move(bytes));
  const std::string id = session.files.add(std::move(file));
  return {{"fileId", id}, {"name", name}, {"size", size}};
}

// An open document is handed out as it is; a file's bytes are parsed anew on each call.
std::shared_ptr<engine::Document> JobSource::load() const { return document ? document : engine::loadPDF(*fileBytes); }

Bytes JobSource::bytes() const { return document ? document->serialize() : *fileBytes; }

JobSource jobSource(EngineSession& session, const json& body) {
  // `documentId` wins when both are given; `fileId` is required only when `documentId` is absent.
  if (const auto documentId = optionalString(body, "documentId")) return {session.documents.get(*documentId), nullptr};
  return {nullptr, session.files.get(requireString(body, "fileId")).bytes};
}

engine::Progress FlattenStep::firstStage(const engine::Progress& progress) const {
  if (!enabled) return progress;
  // The main step gets the first half, so its 80 % is reported as 40 %.
  return [progress](int percent) { progress(static_cast<int>(std::lround(0.5 * percent))); };
}

namespace {

engine::Progress stageOf(const engine::Progress& progress, int from, int to) {
  // Maps 0 to 100 onto `from` to `to`; with 50 and 75, a stage's 40 % reports 50 + round(25 × 0.4)
  // = 60.
  return [progress, from, to](int percent) { progress(from + static_cast<int>(std::lround((to - from) * percent / 100.0))); };
}

}  // namespace

Bytes searchableStep(Bytes bytes, const std::string& language, const engine::CancelToken& cancel,
                     const engine::Progress& progress, int from, int to) {
  engine::OcrOptions options;
  options.languages = language;
  options.rotatePages = false;
  options.cancel = cancel;
  options.progress = stageOf(progress, from, to);
  return engine::makeSearchable(bytes, options).pdf;
}

Bytes FlattenStep::finish(Bytes bytes, const engine::CancelToken& cancel, const engine::Progress& progress) const {
  if (!enabled) return bytes;
  engine::FlattenOptions options;
  options.scale = scale;
  options.cancel = cancel;
  // Flattening takes 50 to 100 %, or 50 to 75 % when text reading follows and takes the rest.
  options.progress = stageOf(progress, 50, searchable ? 75 : 100);
  auto flattened = engine::flattenPDF(bytes, options);
  if (!searchable) return flattened;
  return searchableStep(std::move(flattened), "eng", cancel, progress, 75, 100);
}

FlattenStep flattenStepOf(const json& body) {
  return {optionalBool(body, "flatten", false), scaleOf(body, engine::kDefaultFlattenScale),
          optionalBool(body, "searchable", false)};
}

JobRegistry::Task flattenTask(std::shared_ptr<EngineSession> session, const json& body) {
  const FileHandle source = session->files.get(requireString(body, "fileId"));
  const double scale = scaleOf(body, engine::kDefaultFlattenScale);
  const bool searchable = optionalBool(body, "searchable", false);
  const std::string language = optionalString(body, "language").value_or("eng");
  return [session, source, scale, searchable, language](const engine::CancelToken& cancel,
                                                        const engine::Progress& progress) {
    // With `searchable`, flattening reports 0 to 50 % and text reading 50 to 100 %.
    auto bytes = engine::flattenPDF(*source.bytes, engine::FlattenOptions{.scale = scale,
                                                                          .progress = stageOf(progress, 0, searchable ? 50 : 100),
                                                                          .cancel = cancel});
    if (searchable) bytes = searchableStep(std::move(bytes), language, cancel, progress, 50, 100);
    // Checked before the file is stored, so a cancel during the last stage adds no file.
    cancel.throwIfCancelled();
    // The result keeps the source file's name.
    return fileResult(*session, source.name, std::move(bytes));
  };
}

}  // namespace vellora::bridge
