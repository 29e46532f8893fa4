#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "vellora/engine/core/cancel.hpp"

// What batch processing does to each file: one request type per kind of work.
namespace vellora::engine {

// Author and producer of every batch result.
inline constexpr const char* kBatchProcessorName = "Vellora Batch Processor";
// Areas are rendered at 144 dpi in batches, against 432 when a tool saves one file.
inline constexpr double kBatchEffectScale = 2;

inline constexpr std::string_view kApplyProcessingConfig = "apply-processing-config";
inline constexpr std::string_view kProcessPdf = "process-pdf";

struct BatchRequest {
    std::string type{kApplyProcessingConfig};
    nlohmann::json config;  // the processing configuration; needed by "apply-processing-config"
};

using RequestHandler = std::vector<std::uint8_t> (*)(const std::vector<std::uint8_t>& pdf,
                                                     const BatchRequest& request, const CancelToken& cancel);

struct RequestType {
    std::string_view type;
    RequestHandler handle;
};

// The configuration applied as `vellora-cli apply` does, with the batch's scale and with
// author and producer "Vellora Batch Processor".
std::vector<std::uint8_t> applyProcessingConfigRequest(const std::vector<std::uint8_t>& pdf,
                                                       const BatchRequest& request, const CancelToken& cancel);

// Diagnostic: "Batch processed" in red Helvetica 12 at 5 points from the left and 20 below the
// top of every page; author "Vellora Batch Processor", producer "Batch Processor Worker".
std::vector<std::uint8_t> stampBatchProcessed(const std::vector<std::uint8_t>& pdf, const BatchRequest& request,
                                              const CancelToken& cancel);

inline constexpr RequestType kRequestTypes[] = {
    {kApplyProcessingConfig, applyProcessingConfigRequest},
    {kProcessPdf, stampBatchProcessed},
};

// The handler of the request, checked before any file is read: an unknown type fails
// "Unknown batch request type "<type>"", "apply-processing-config" without a configuration
// "Missing processing configuration", and a configuration no tool applies names its tool.
RequestHandler handlerFor(const BatchRequest& request);

}  // namespace vellora::engine
