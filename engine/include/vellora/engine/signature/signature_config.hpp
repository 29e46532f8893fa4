#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "vellora/engine/signature/signature_service.hpp"

// The sign fields of a processing configuration (tool "sign"):
// {signatures: [{id, page, x, y, width, height}], signaturePath, signatureColor}.
namespace vellora::engine {

struct SignatureConfig {
    std::vector<SignaturePlacement> placements;
    std::string signaturePath;
    std::string signatureColor = "#000000";
};

// Missing fields give no placements, no path and black. Fails "Invalid signature
// configuration: ..." for fields of the wrong shape.
SignatureConfig signatureConfigFromJson(const nlohmann::json& config);

}  // namespace vellora::engine
