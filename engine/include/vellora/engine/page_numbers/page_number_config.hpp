#pragma once

#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "vellora/engine/page_numbers/page_numbers.hpp"

// The page-number settings as JSON: {fontSize, isBold, isItalic, bottomMargin, format, style,
// start, fromPage, countSkipped, position, color, setPageLabels}, each optional (missing fields
// keep their defaults, which number every page as "{n}" at the bottom centre in black), as the
// "page-number" processing configuration carries them in its `pageNumberConfig`.
//   style     "arabic", "roman-lower", "roman-upper", "letters-lower", "letters-upper"
//   position  "bottom-center", "bottom-left", "bottom-right", "top-center", "top-left", "top-right"
//   color     "#rrggbb"
namespace vellora::engine {

// Fails "Invalid page number settings: <reason>" for fields of the wrong kind, a font size
// outside 6 to 72, a margin that is not a finite number, a format without "{n}", a start or
// first page outside 1 to 1000000, or a style, position or colour not listed above.
PageNumberSettings pageNumberSettingsFromJson(const nlohmann::json& settings);

// "bottom-center" and the others above; nothing for another text.
std::optional<std::pair<VerticalPlace, HorizontalPlace>> pageNumberPosition(const std::string& name);
// "#rrggbb"; nothing for another text.
std::optional<Rgb> pageNumberColour(const std::string& hex);
// "arabic" and the others above; nothing for another text.
std::optional<NumeralStyle> numeralStyle(const std::string& name);

// The `pageNumberConfig` of a "page-number" configuration (defaults when it has none).
PageNumberSettings pageNumberSettingsFromConfig(const nlohmann::json& config);

}  // namespace vellora::engine
