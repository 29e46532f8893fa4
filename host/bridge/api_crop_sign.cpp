/*
 * Starts crop and sign jobs and answers single-page crop previews. Each job handler reads every
 * field of the body before it calls jobs_.start, so a faulty request gets a 400 and no job. The
 * task captures everything by value, including the session pointer. It then loads or parses its
 * source, crops or signs it, and optionally flattens the result. It checks for cancellation last
 * and stores the output as a new session file through fileResult.
 */
#include <cmath>

#include "bridge/document_jobs.hpp"
#include "bridge/engine_routes.hpp"
#include "bridge/http_error.hpp"
#include "bridge/json_body.hpp"
#include "vellora/engine/crop/crop_config.hpp"
#include "vellora/engine/crop/crop_pdf.hpp"
#include "vellora/engine/error.hpp"
#include "vellora/engine/flatten.hpp"
#include "vellora/engine/pdf_service.hpp"
#include "vellora/engine/signature/signature_config.hpp"
#include "vellora/engine/signature/signature_service.hpp"

namespace vellora::bridge {

using nlohmann::json;

namespace {

// A malformed settings record is the page's mistake: 400 with the engine's explanation.
template <typename Parse>
auto parsedOrBadRequest(Parse&& parse) {
  // The parser runs once. Only EngineError becomes a 400, and any other exception passes through
  // unchanged.
  try {
    return parse();
  } catch (const engine::EngineError& error) {
    throw badRequest(error.what());
  }
}

// What a crop or sign job works on: an open document, or a file whose bytes are parsed inside
// the job (parsing a large file is work too).
struct JobSource {
  std::shared_ptr<engine::Document> document;
  std::shared_ptr<const Bytes> fileBytes;

  // An open document is used as it is. Otherwise the file's bytes are parsed here, and since this
  // is called inside the task, that parse counts as job time.
  std::shared_ptr<engine::Document> load() const { return document ? document : engine::loadPDF(*fileBytes); }
  // An open document is serialised in its current state, so edits made in the session are what
  // gets signed.
  Bytes bytes() const { return document ? document->serialize() : *fileBytes; }
};

JobSource jobSource(EngineSession& session, const json& body) {
  // When both documentId and fileId are given, documentId wins and fileId is never read.
  if (const auto documentId = optionalString(body, "documentId")) return {session.documents.get(*documentId), nullptr};
  return {nullptr, session.files.get(requireString(body, "fileId")).bytes};
}

// With `flatten` true, the job's document is flattened at `scale` (default 6) before it is
// handed back, as the download dialog's "Secure Flattening" asks; the two stages share the
// progress (0-50, 50-100) and the job's cancellation.
struct FlattenStep {
  bool enabled = false;
  double scale = engine::kDefaultFlattenScale;

  // This squeezes the first stage into 0-50. For example, 37 becomes lround(18.5) = 19, because
  // lround rounds halves away from zero, and 100 becomes 50.
  engine::Progress firstStage(const engine::Progress& progress) const {
    if (!enabled) return progress;
    return [progress](int percent) { progress(static_cast<int>(std::lround(0.5 * percent))); };
  }

  // The flatten stage reports 50-100. For example, its own 40 becomes 50 + 20 = 70.
  Bytes finish(Bytes bytes, const engine::CancelToken& cancel, const engine::Progress& progress) const {
    if (!enabled) return bytes;
    engine::FlattenOptions options;
    options.scale = scale;
    options.cancel = cancel;
    options.progress = [progress](int percent) { progress(50 + static_cast<int>(std::lround(0.5 * percent))); };
    return engine::flattenPDF(bytes, options);
  }
};

FlattenStep flattenStepOf(const json& body) {
  FlattenStep step;
  step.enabled = optionalBool(body, "flatten", false);
  step.scale = optionalNumber(body, "scale").value_or(engine::kDefaultFlattenScale);
  // Scale is checked even when flatten is off, so a bad scale rejects the request either way.
  // Zero, negatives, NaN and infinities all fail.
  if (!(std::isfinite(step.scale) && step.scale > 0)) throw badRequest("Field \"scale\" must be a positive number");
  return step;
}

// Margins by page index from exactly one of: `bounds` (every page), `pageBounds` (a list by
// page index; null or beyond the list leaves a page as it is) or `config` (a crop processing
// configuration, mapped as the batch does).
engine::PageMargins pageMarginsOf(const json& body) {
  const bool hasBounds = body.contains("bounds") && !body["bounds"].is_null();
  const bool hasPageBounds = body.contains("pageBounds") && !body["pageBounds"].is_null();
  const bool hasConfig = body.contains("config") && !body["config"].is_null();
  // The bools are summed as integers. Bounds plus config gives 2 and nothing gives 0, and both are
  // refused. A key whose value is null counts as absent.
  if (hasBounds + hasPageBounds + hasConfig != 1) {
    throw badRequest("Give exactly one of \"bounds\", \"pageBounds\" or \"config\"");
  }
  if (hasBounds) {
    return engine::sameMarginsForEveryPage(parsedOrBadRequest([&] { return engine::cropBoundsFromJson(body["bounds"]); }));
  }
  if (hasConfig) {
    auto settings = parsedOrBadRequest([&] { return engine::cropSettingsFromConfig(body["config"]); });
    // The settings are copied into the function, so the margins stay valid after the body is gone.
    return [settings](int index) { return settings.boundsForPage(index); };
  }
  // This is checked explicitly, because iterating a non-array JSON value would not report an
  // error.
  if (!body["pageBounds"].is_array()) throw badRequest("Field \"pageBounds\" must be a list");
  std::vector<std::optional<engine::CropBounds>> byPage;
  for (const auto& bounds : body["pageBounds"]) {
    if (bounds.is_null()) {
      byPage.emplace_back();
    } else {
      byPage.emplace_back(parsedOrBadRequest([&] { return engine::cropBoundsFromJson(bounds); }));
    }
  }
  return [byPage](int index) {
    // Pages past the list stay uncropped. With two entries, for example, page 5 gives nullopt.
    return index < static_cast<int>(byPage.size()) ? byPage[index] : std::nullopt;
  };
}

std::string resultName(const json& body, const char* fallback) { return optionalString(body, "name").value_or(fallback); }

}  // namespace

Response EngineRoutes::cropJob(const Call& call) {
  const json body = parseJsonBody(call.request);
  const JobSource source = jobSource(*call.session, body);
  const auto margins = pageMarginsOf(body);
  const FlattenStep flatten = flattenStepOf(body);
  // The result name defaults to cropped.pdf when the body has no "name".
  const std::string name = resultName(body, "cropped.pdf");
  auto session = call.session;
  // The task copies session, source and margins, so it does not depend on the request after it
  // returns.
  auto task = [session, source, margins, flatten, name](const engine::CancelToken& cancel,
                                                        const engine::Progress& progress) {
    engine::CropOptions options;
    options.cancel = cancel;
    options.progress = flatten.firstStage(progress);
    auto bytes = flatten.finish(engine::cropPDFAsync(*source.load(), margins, options), cancel, progress);
    // The cancellation check comes before fileResult, so a cancelled job adds no file to the
    // session.
    cancel.throwIfCancelled();
    return fileResult(*session, name, std::move(bytes));
  };
  const auto id = jobs_.start(call.sessionId, std::move(task));
  return jsonResponse({{"jobId", id}});
}

Response EngineRoutes::signJob(const Call& call) {
  const json body = parseJsonBody(call.request);
  const JobSource source = jobSource(*call.session, body);
  const auto config = parsedOrBadRequest([&] { return engine::signatureConfigFromJson(body); });
  const FlattenStep flatten = flattenStepOf(body);
  const std::string name = resultName(body, "signed.pdf");
  auto session = call.session;
  auto task = [session, source, config, flatten, name](const engine::CancelToken& cancel,
                                                       const engine::Progress& progress) {
    engine::SignatureOptions options;
    options.signaturePath = config.signaturePath;
    options.signatureColor = config.signatureColor;
    options.cancel = cancel;
    // Without placements the document comes back as it is (flattened when asked).
    auto signedBytes = config.placements.empty()
                           ? source.bytes()
                           : engine::SignatureService::applySignatures(source.bytes(), config.placements, options);
    // Signing reports no progress of its own, so this marks the first stage done. That is 100
    // without flattening and 50 with it.
    flatten.firstStage(progress)(100);
    auto bytes = flatten.finish(std::move(signedBytes), cancel, progress);
    cancel.throwIfCancelled();
    return fileResult(*session, name, std::move(bytes));
  };
  const auto id = jobs_.start(call.sessionId, std::move(task));
  return jsonResponse({{"jobId", id}});
}

Response EngineRoutes::croppedPage(const Call& call, const engine::Document& document) {
  const json body = parseJsonBody(call.request);
  const int page = static_cast<int>(requireInteger(body, "page"));
  if (!body.contains("bounds")) throw badRequest("Field \"bounds\" must be {left, top, right, bottom}");
  const auto bounds = parsedOrBadRequest([&] { return engine::cropBoundsFromJson(body["bounds"]); });
  // One handler serves two routes, picked by the last path segment: "cropped-pdf" returns a
  // one-page PDF, and anything else returns an image. Scale is only read and checked for the
  // image.
  if (call.segments.back() == "cropped-pdf") {
    return Response::bytes(engine::cropPageToPDF(document, page, bounds), "application/pdf");
  }
  const double scale = optionalNumber(body, "scale").value_or(engine::kCroppedPreviewScale);
  if (!(std::isfinite(scale) && scale > 0)) throw badRequest("Field \"scale\" must be a positive number");
  return imageResponse(engine::cropPage(document, page, bounds, scale, call.cancel));
}

}  // namespace vellora::bridge
