#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "bridge/api/engine_session.hpp"
#include "bridge/api/job_registry.hpp"
#include "bridge/http/http_error.hpp"
#include "vellora/engine/core/cancel.hpp"
#include "vellora/engine/core/document.hpp"
#include "vellora/engine/core/error.hpp"
#include "vellora/engine/pipeline/effect_area.hpp"

// Helpers of the jobs that make a new document. Their result is a new file handle of the
// session, `{fileId, name, size}`: the bytes stay in the engine, and the page fetches or saves
// them like an opened file.
namespace vellora::bridge {

// A malformed settings record is the page's mistake: 400 with the engine's explanation.
template <typename Parse>
auto parsedOrBadRequest(Parse&& parse) {
  try {
    return parse();
  } catch (const engine::EngineError& error) {
    throw badRequest(error.what());
  }
}

// The optional `scale` of a request: pixels per point, `fallback` when absent.
double scaleOf(const nlohmann::json& body, double fallback);

// The optional `name` of a job's result.
std::string resultName(const nlohmann::json& body, const char* fallback);

// The `areas` of a request as area records; HttpError 400 naming the faulty field.
std::vector<engine::EffectArea> areasOf(const nlohmann::json& body);

// Adds the bytes to the session's files. Call it as the job's last step, so that a cancelled
// or failed job leaves nothing behind.
nlohmann::json fileResult(EngineSession& session, const std::string& name, Bytes bytes);

// What a job works on: an open document (`documentId`), or a file (`fileId`) whose bytes are
// parsed inside the job (parsing a large file is work too).
struct JobSource {
  std::shared_ptr<engine::Document> document;
  std::shared_ptr<const Bytes> fileBytes;

  std::shared_ptr<engine::Document> load() const;
  Bytes bytes() const;
};
JobSource jobSource(EngineSession& session, const nlohmann::json& body);

// With `flatten` true, the job's document is flattened at `scale` (default 6) before it is
// handed back, as the download dialog's "Secure Flattening" asks; the two stages share the
// progress (0-50, 50-100) and the job's cancellation. With `searchable` too ("Keep text
// searchable"), the flattened pages then get a text layer of what they show (makeSearchable;
// the flattening takes 50-75, the reading 75-100).
struct FlattenStep {
  bool enabled = false;
  double scale = 0;
  bool searchable = false;

  engine::Progress firstStage(const engine::Progress& progress) const;
  Bytes finish(Bytes bytes, const engine::CancelToken& cancel, const engine::Progress& progress) const;
};
FlattenStep flattenStepOf(const nlohmann::json& body);

// The bytes' scanned pages given their text layer in the installed language `language` (default
// "eng"), their rotation kept, progress reported from `from` to `to`: the "Make text searchable"
// and "Keep text searchable" steps of jobs.
Bytes searchableStep(Bytes bytes, const std::string& language, const engine::CancelToken& cancel,
                     const engine::Progress& progress, int from, int to);

// `{fileId, scale?, searchable?, language?}`: the file with every page replaced by an image
// (secure flattening), with `searchable` then given a text layer of what the images show.
JobRegistry::Task flattenTask(std::shared_ptr<EngineSession> session, const nlohmann::json& body);

}  // namespace vellora::bridge
