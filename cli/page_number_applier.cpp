/*
 * Applies a page-number processing configuration to PDF bytes: the JSON record becomes engine
 * settings, the bytes are loaded as a document, and the numbered document's bytes are returned,
 * with the apply options unused.
 */
#include "config_appliers.hpp"
#include "vellora/engine/core/pdf_service.hpp"
#include "vellora/engine/page_numbers/page_number_config.hpp"
#include "vellora/engine/page_numbers/page_numbers.hpp"

namespace vellora::cli {

std::vector<std::uint8_t> applyPageNumberConfig(const std::vector<std::uint8_t>& pdf, const nlohmann::json& config,
                                                const ApplyOptions&) {
    const auto settings = engine::pageNumberSettingsFromConfig(config);
    return engine::addPageNumbers(*engine::loadPDF(pdf), settings);
}

}  // namespace vellora::cli
