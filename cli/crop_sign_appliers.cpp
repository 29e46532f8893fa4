/*
 * Applies crop and sign configurations for apply. Each parses its JSON first, so a faulty
 * configuration fails before the PDF is used, then calls the engine and returns the new bytes.
 * Cropping loads the PDF into a document first, while signing hands the raw bytes straight to
 * SignatureService.
 */
#include "config_appliers.hpp"
#include "vellora/engine/crop/crop_config.hpp"
#include "vellora/engine/crop/crop_pdf.hpp"
#include "vellora/engine/core/pdf_service.hpp"
#include "vellora/engine/signature/signature_config.hpp"
#include "vellora/engine/signature/signature_service.hpp"

namespace vellora::cli {

std::vector<std::uint8_t> applyCropConfig(const std::vector<std::uint8_t>& pdf, const nlohmann::json& config,
                                          const ApplyOptions&) {
    const auto settings = engine::cropSettingsFromConfig(config);
    return engine::applyCropSettings(*engine::loadPDF(pdf), settings);
}

std::vector<std::uint8_t> applySignConfig(const std::vector<std::uint8_t>& pdf, const nlohmann::json& config,
                                          const ApplyOptions&) {
    const auto sign = engine::signatureConfigFromJson(config);
    // Only the path and colour come from the configuration; every other field of SignatureOptions
    // keeps its default.
    engine::SignatureOptions options;
    options.signaturePath = sign.signaturePath;
    options.signatureColor = sign.signatureColor;
    return engine::SignatureService::applySignatures(pdf, sign.placements, options);
}

}  // namespace vellora::cli
