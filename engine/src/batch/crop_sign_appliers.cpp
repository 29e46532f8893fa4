/*
 * Appliers for crop and signature configurations. Each reads its tool's settings from the config,
 * copies the cancel token and producer into the tool's own options, and returns the serialized
 * PDF.
 */
#include "core/pdf_writing.hpp"
#include "vellora/engine/batch/config_appliers.hpp"
#include "vellora/engine/core/pdf_service.hpp"
#include "vellora/engine/crop/crop_config.hpp"
#include "vellora/engine/crop/crop_pdf.hpp"
#include "vellora/engine/signature/signature_config.hpp"
#include "vellora/engine/signature/signature_service.hpp"

namespace vellora::engine {

std::vector<std::uint8_t> applyCropConfig(const std::vector<std::uint8_t>& pdf, const nlohmann::json& config,
                                          const ApplyOptions& options) {
    const auto settings = cropSettingsFromConfig(config);
    CropOptions crop;
    crop.cancel = options.cancel;
    crop.producer = options.producer;
    // The producer reaches the cropped file through CropOptions instead of being set afterwards.
    return applyCropSettings(*loadPDF(pdf), settings, crop);
}

std::vector<std::uint8_t> applySignConfig(const std::vector<std::uint8_t>& pdf, const nlohmann::json& config,
                                          const ApplyOptions& options) {
    const auto sign = signatureConfigFromJson(config);
    SignatureOptions signing;
    signing.signaturePath = sign.signaturePath;
    signing.signatureColor = sign.signatureColor;
    signing.cancel = options.cancel;
    // With no producer, the signature service's bytes-in, bytes-out path is used. With one, the
    // document is loaded so that /Producer can be set on it before serializing.
    if (!options.producer) return SignatureService::applySignatures(pdf, sign.placements, signing);

    auto document = loadPDF(pdf);
    SignatureService::applySignaturesToDocument(*document, sign.placements, signing);
    document->withQpdf([&](QPDF& qpdf) { setDocumentInfo(qpdf, "/Producer", *options.producer); });
    return document->serialize();
}

}  // namespace vellora::engine
