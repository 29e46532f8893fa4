#include <cmath>
#include <string>

#include "bridge/api/document_jobs.hpp"
#include "bridge/api/tool_routes.hpp"
#include "bridge/http/json_body.hpp"
#include "vellora/engine/deskew/skew_detection.hpp"
#include "vellora/engine/deskew/straighten_pdf.hpp"

// Straighten: the skew of one page, measured on a rendering of it, and the straightening job.
namespace vellora::bridge {

using nlohmann::json;

namespace {

// `angles`: {"<page index>": degrees, ...}, page indexes from 0; absent is no angle at all.
engine::SkewAngles anglesOf(const json& body) {
  engine::SkewAngles angles;
  if (!body.contains("angles")) return angles;
  const json& record = body["angles"];
  if (!record.is_object()) throw badRequest("Field \"angles\" must map page indexes to angles");
  for (const auto& [key, value] : record.items()) {
    std::size_t used = 0;
    int index = -1;
    try {
      index = std::stoi(key, &used);
    } catch (const std::exception&) {
      used = 0;
    }
    if (used == 0 || used != key.size() || index < 0) throw badRequest("Invalid page index in \"angles\": " + key);
    if (!value.is_number() || !std::isfinite(value.get<double>())) {
      throw badRequest("Invalid angle for page index " + key + ": must be a finite number");
    }
    angles[index] = value.get<double>();
  }
  return angles;
}

// `{documentId | fileId, angles, name?, flatten?, scale?, searchable?}`: with `searchable` ("Make
// text searchable") and no flattening, the straightened pages then get their text layer.
JobRegistry::Task deskewTask(std::shared_ptr<EngineSession> session, const json& body) {
  const JobSource source = jobSource(*session, body);
  const engine::SkewAngles angles = anglesOf(body);
  const FlattenStep flatten = flattenStepOf(body);
  const bool readAfterwards = flatten.searchable && !flatten.enabled;
  const std::string name = resultName(body, "straightened.pdf");
  return [session, source, angles, flatten, readAfterwards, name](const engine::CancelToken& cancel,
                                                                  const engine::Progress& progress) {
    engine::StraightenOptions options;
    options.cancel = cancel;
    options.progress = readAfterwards ? [progress](int percent) { progress(percent / 2); } : flatten.firstStage(progress);
    auto bytes = flatten.finish(engine::straightenPDF(*source.load(), angles, options), cancel, progress);
    if (readAfterwards) bytes = searchableStep(std::move(bytes), "eng", cancel, progress, 50, 100);
    cancel.throwIfCancelled();
    return fileResult(*session, name, std::move(bytes));
  };
}

// `{page, threshold?, resolution?}`.
engine::SkewDetectionOptions detectionOptionsOf(const json& body) {
  engine::SkewDetectionOptions options;
  if (const auto threshold = optionalNumber(body, "threshold")) {
    // A grey level: beyond it every pixel is ink, and far beyond it no whole number holds it.
    if (!(*threshold >= 0 && *threshold <= 255)) throw badRequest("Field \"threshold\" must be a grey level from 0 to 255");
    options.threshold = static_cast<int>(*threshold);
  }
  if (const auto resolution = optionalNumber(body, "resolution")) {
    if (!(*resolution >= 1 && *resolution <= 10000)) throw badRequest("Field \"resolution\" must be 1 to 10000 pixels");
    options.resolution = static_cast<int>(*resolution);
  }
  return options;
}

template <typename Source>
Response detectedAngle(const ToolRequest& call, Source& source) {
  const json body = parseJsonBody(call.request);
  const int page = static_cast<int>(requireInteger(body, "page"));
  return jsonResponse({{"angle", engine::detectSkewAngle(source, page, detectionOptionsOf(body), call.cancel)}});
}

}  // namespace

void addDeskewRoutes(ToolRoutes& routes) {
  routes.addJob("deskew", deskewTask);
  routes.addDocumentAction("detect-skew", [](const ToolRequest& call, const engine::Document& document) {
    return detectedAngle(call, document);
  });
  routes.addProxyAction("detect-skew", [](const ToolRequest& call, engine::PdfProxy& proxy) {
    return detectedAngle(call, proxy);
  });
}

}  // namespace vellora::bridge
