#pragma once

#include <nlohmann/json.hpp>

#include "vellora/engine/page_numbers/page_numbers.hpp"

// The page-number settings as JSON: {fontSize, isBold, isItalic, bottomMargin}, each optional
// (missing fields keep their defaults), as the "page-number" processing configuration carries
// them in its `pageNumberConfig`.
namespace vellora::engine {

// Fails "Invalid page number settings: <reason>" for fields of the wrong kind, a font size
// outside 6 to 72, or a margin that is not a finite number.
PageNumberSettings pageNumberSettingsFromJson(const nlohmann::json& settings);

// The `pageNumberConfig` of a "page-number" configuration (defaults when it has none).
PageNumberSettings pageNumberSettingsFromConfig(const nlohmann::json& config);

}  // namespace vellora::engine
