/*
 * Runs OCR with settings from the config plus the batch's cancel token, and returns only the
 * searchable PDF's bytes; the other ApplyOptions fields are not used.
 */
#include "vellora/engine/batch/config_appliers.hpp"
#include "vellora/engine/ocr/ocr_config.hpp"

namespace vellora::engine {

std::vector<std::uint8_t> applyOcrConfig(const std::vector<std::uint8_t>& pdf, const nlohmann::json& config,
                                         const ApplyOptions& options) {
    OcrOptions settings = ocrOptionsFromConfig(config);
    settings.cancel = options.cancel;
    return makeSearchable(pdf, settings).pdf;
}

}  // namespace vellora::engine
