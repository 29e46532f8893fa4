/*
 * Reads crop settings from a JSON record, checking each field's type and stopping at the first bad
 * one with an EngineError that names it. Bounds need all four sides as finite numbers.
 */
#include "vellora/engine/crop/crop_config.hpp"

#include <cmath>
#include <string>

#include "vellora/engine/core/error.hpp"

namespace vellora::engine {

namespace {

double margin(const nlohmann::json& bounds, const char* side) {
    const auto it = bounds.find(side);
    // A missing side, a non-number, NaN or infinity is rejected; an integer is accepted and read
    // as a double.
    if (it == bounds.end() || !it->is_number() || !std::isfinite(it->get<double>())) {
        throw EngineError(std::string("Invalid crop bounds: \"") + side + "\" must be a number");
    }
    return it->get<double>();
}

bool present(const nlohmann::json& config, const char* field) {
    // An explicit null counts as absent, so {"cropOddBounds": null} leaves odd unset.
    return config.contains(field) && !config[field].is_null();
}

std::optional<CropBounds> optionalBounds(const nlohmann::json& config, const char* field) {
    if (!present(config, field)) return std::nullopt;
    return cropBoundsFromJson(config[field]);
}

// Always throws, which is what lets callers use it to stop parsing.
void invalid(const std::string& reason) { throw EngineError("Invalid crop configuration: " + reason); }

}  // namespace

CropBounds cropBoundsFromJson(const nlohmann::json& value) {
    if (!value.is_object()) throw EngineError("Invalid crop bounds: expected {left, top, right, bottom}");
    return {margin(value, "left"), margin(value, "top"), margin(value, "right"), margin(value, "bottom")};
}

CropSettings cropSettingsFromConfig(const nlohmann::json& config) {
    if (!config.is_object()) invalid("expected a record");
    CropSettings settings;
    // Without cropMode, settings.mode keeps the default CropSettings gives it.
    if (present(config, "cropMode")) {
        if (!config["cropMode"].is_string()) invalid("\"cropMode\" must be a string");
        settings.mode = config["cropMode"].get<std::string>();
    }
    settings.base = optionalBounds(config, "cropBaseBounds");
    settings.odd = optionalBounds(config, "cropOddBounds");
    settings.even = optionalBounds(config, "cropEvenBounds");
    if (present(config, "cropIndividualBounds")) {
        const auto& list = config["cropIndividualBounds"];
        if (!list.is_array()) invalid("\"cropIndividualBounds\" must be a list of {page, bounds}");
        for (const auto& entry : list) {
            // Each entry needs an integer page and a bounds member; cropBoundsFromJson then checks
            // the bounds themselves.
            if (!entry.is_object() || !entry.contains("page") || !entry["page"].is_number_integer() ||
                !entry.contains("bounds")) {
                invalid("\"cropIndividualBounds\" must be a list of {page, bounds}");
            }
            // A repeated page number overwrites the earlier entry, so the last one wins. The
            // number is stored unchecked, and boundsForPage compares it with the zero-based index
            // it is given.
            settings.individual[entry["page"].get<int>()] = cropBoundsFromJson(entry["bounds"]);
        }
    }
    return settings;
}

}  // namespace vellora::engine
