/*
 * Applies a "combine" configuration for apply. The JSON becomes combine settings, the PDF bytes
 * are loaded, and engine::combinePDF returns the new document's bytes.
 */
#include "config_appliers.hpp"
#include "vellora/engine/combine/combine_config.hpp"
#include "vellora/engine/combine/combine_pages.hpp"
#include "vellora/engine/core/pdf_service.hpp"

namespace vellora::cli {

std::vector<std::uint8_t> applyCombineConfig(const std::vector<std::uint8_t>& pdf, const nlohmann::json& config,
                                             const ApplyOptions&) {
    // The configuration is parsed before the PDF is loaded, so a faulty configuration fails
    // without parsing the document.
    const auto settings = engine::combineConfigFromProcessingConfig(config);
    return engine::combinePDF(*engine::loadPDF(pdf), settings);
}

}  // namespace vellora::cli
