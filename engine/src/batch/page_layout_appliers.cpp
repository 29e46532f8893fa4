/*
 * Appliers for combine, page numbers and rotate. Each loads the PDF, reads its tool's settings
 * from the config and calls the tool. The cancel token is the only ApplyOptions field passed on,
 * so author, producer and scale have no effect here.
 */
#include "vellora/engine/batch/config_appliers.hpp"
#include "vellora/engine/combine/combine_config.hpp"
#include "vellora/engine/combine/combine_pages.hpp"
#include "vellora/engine/core/pdf_service.hpp"
#include "vellora/engine/page_numbers/page_number_config.hpp"
#include "vellora/engine/page_numbers/page_numbers.hpp"
#include "vellora/engine/rotate/rotate_config.hpp"
#include "vellora/engine/rotate/rotate_pages.hpp"

// The tools that lay pages out anew: nothing is rendered, so `scale` does not apply.
namespace vellora::engine {

std::vector<std::uint8_t> applyCombineConfig(const std::vector<std::uint8_t>& pdf, const nlohmann::json& config,
                                             const ApplyOptions& options) {
    // No progress callback is given, so the tool's progress reports do nothing.
    return combinePDF(*loadPDF(pdf), combineConfigFromProcessingConfig(config), {.cancel = options.cancel, .progress = {}});
}

std::vector<std::uint8_t> applyPageNumberConfig(const std::vector<std::uint8_t>& pdf, const nlohmann::json& config,
                                                const ApplyOptions& options) {
    return addPageNumbers(*loadPDF(pdf), pageNumberSettingsFromConfig(config), {.cancel = options.cancel, .progress = {}});
}

std::vector<std::uint8_t> applyRotateConfig(const std::vector<std::uint8_t>& pdf, const nlohmann::json& config,
                                            const ApplyOptions& options) {
    const auto document = loadPDF(pdf);
    // The document's page count is passed so the turns are read against the pages it actually has.
    // A missing "rotateConfig" goes in as null JSON.
    const auto turns = pageTurnsFromJson(config.value("rotateConfig", nlohmann::json()), document->pageCount());
    return rotatePages(*document, turns, options.cancel);
}

}  // namespace vellora::engine
