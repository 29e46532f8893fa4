#include "bridge/document_jobs.hpp"

#include <chrono>
#include <cmath>

#include "bridge/content_type.hpp"
#include "bridge/http_error.hpp"
#include "bridge/json_body.hpp"
#include "vellora/engine/flatten.hpp"

namespace vellora::bridge {

using nlohmann::json;

namespace {

std::int64_t nowInMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The optional `scale` of a job: pixels per point, default `fallback`.
double scaleOf(const json& body, double fallback) {
  const double scale = optionalNumber(body, "scale").value_or(fallback);
  if (!(std::isfinite(scale) && scale > 0)) throw badRequest("Field \"scale\" must be a positive number");
  return scale;
}

}  // namespace

json fileResult(EngineSession& session, const std::string& name, Bytes bytes) {
  FileHandle file;
  file.name = name;
  file.lastModified = nowInMilliseconds();
  file.type = contentTypeForName(name);
  const auto size = bytes.size();
  file.bytes = std::make_shared<const Bytes>(std::move(bytes));
  const std::string id = session.files.add(std::move(file));
  return {{"fileId", id}, {"name", name}, {"size", size}};
}

JobRegistry::Task flattenTask(std::shared_ptr<EngineSession> session, const json& body) {
  const FileHandle source = session->files.get(requireString(body, "fileId"));
  const double scale = scaleOf(body, engine::kDefaultFlattenScale);
  return [session, source, scale](const engine::CancelToken& cancel, const engine::Progress& progress) {
    auto bytes = engine::flattenPDF(*source.bytes, engine::FlattenOptions{.scale = scale, .progress = progress,
                                                                          .cancel = cancel});
    cancel.throwIfCancelled();
    return fileResult(*session, source.name, std::move(bytes));
  };
}

}  // namespace vellora::bridge
