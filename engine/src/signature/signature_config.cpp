/*
 * Reads a signature configuration record into a SignatureConfig. placementFromJson checks and
 * converts each entry of "signatures". optionalText fills the path and colour, keeping a fallback
 * when the field is absent or null. Any wrong type throws EngineError through invalid, so a bad
 * record yields no partial result.
 */
#include "vellora/engine/signature/signature_config.hpp"

#include <cmath>
#include <string>

#include "vellora/engine/core/error.hpp"

namespace vellora::engine {

namespace {

[[noreturn]] void invalid(const std::string& reason) {
    throw EngineError("Invalid signature configuration: " + reason);
}

// Rejects a missing field, a non-number, NaN and infinity. An integer such as 5 is accepted and
// read as 5.0.
double number(const nlohmann::json& placement, const char* field) {
    const auto it = placement.find(field);
    if (it == placement.end() || !it->is_number() || !std::isfinite(it->get<double>())) {
        invalid(std::string("placement field \"") + field + "\" must be a number");
    }
    return it->get<double>();
}

std::string optionalText(const nlohmann::json& config, const char* field, std::string fallback) {
    if (!config.contains(field) || config[field].is_null()) return fallback;
    if (!config[field].is_string()) invalid(std::string("\"") + field + "\" must be a string");
    return config[field].get<std::string>();
}

SignaturePlacement placementFromJson(const nlohmann::json& value) {
    if (!value.is_object()) invalid("each placement must be {page, x, y, width, height}");
    if (!value.contains("page") || !value["page"].is_number_integer()) {
        invalid("placement field \"page\" must be a page index");
    }
    SignaturePlacement placement;
    placement.id = optionalText(value, "id", "");
    // Any integer is kept here, negative included; the range is not checked against a document.
    placement.page = value["page"].get<int>();
    placement.x = number(value, "x");
    placement.y = number(value, "y");
    placement.width = number(value, "width");
    placement.height = number(value, "height");
    return placement;
}

}  // namespace

SignatureConfig signatureConfigFromJson(const nlohmann::json& config) {
    if (!config.is_object()) invalid("expected a record");
    SignatureConfig result;
    // An absent or null "signatures" field gives an empty list, not an error.
    if (config.contains("signatures") && !config["signatures"].is_null()) {
        if (!config["signatures"].is_array()) invalid("\"signatures\" must be a list");
        for (const auto& placement : config["signatures"]) result.placements.push_back(placementFromJson(placement));
    }
    result.signaturePath = optionalText(config, "signaturePath", "");
    // Passing the member itself as fallback keeps the colour a default-constructed SignatureConfig
    // holds.
    result.signatureColor = optionalText(config, "signatureColor", result.signatureColor);
    return result;
}

}  // namespace vellora::engine
