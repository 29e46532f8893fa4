#include "bridge/api/document_jobs.hpp"
#include "bridge/api/tool_routes.hpp"
#include "vellora/engine/signature/signature_config.hpp"
#include "vellora/engine/signature/signature_service.hpp"

// Sign: the signature placements drawn into a document.
namespace vellora::bridge {

using nlohmann::json;

namespace {

// `{documentId | fileId, signatures, signaturePath, signatureColor, flatten?, scale?, name?}`.
JobRegistry::Task signTask(std::shared_ptr<EngineSession> session, const json& body) {
  const JobSource source = jobSource(*session, body);
  const auto config = parsedOrBadRequest([&] { return engine::signatureConfigFromJson(body); });
  const FlattenStep flatten = flattenStepOf(body);
  const std::string name = resultName(body, "signed.pdf");
  return [session, source, config, flatten, name](const engine::CancelToken& cancel,
                                                  const engine::Progress& progress) {
    engine::SignatureOptions options;
    options.signaturePath = config.signaturePath;
    options.signatureColor = config.signatureColor;
    options.cancel = cancel;
    // Without placements the document comes back as it is (flattened when asked).
    auto signedBytes = config.placements.empty()
                           ? source.bytes()
                           : engine::SignatureService::applySignatures(source.bytes(), config.placements, options);
    flatten.firstStage(progress)(100);
    auto bytes = flatten.finish(std::move(signedBytes), cancel, progress);
    cancel.throwIfCancelled();
    return fileResult(*session, name, std::move(bytes));
  };
}

}  // namespace

void addSignRoutes(ToolRoutes& routes) { routes.addJob("sign", signTask); }

}  // namespace vellora::bridge
