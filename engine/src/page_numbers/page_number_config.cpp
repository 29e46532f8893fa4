/*
 * Turns the optional "pageNumberConfig" record of a config into PageNumberSettings, starting from
 * the struct's defaults and replacing each field that is present and not null. Small readers take
 * one field by kind: number, flag, text or whole number. The parsers for position, colour and
 * numeral style return nullopt instead of throwing, so pageNumberSettingsFromJson turns their
 * failure into its own message. Every rejected value throws EngineError with the prefix "Invalid
 * page number settings: ".
 */
#include "vellora/engine/page_numbers/page_number_config.hpp"

#include <cctype>
#include <cmath>
#include <tuple>
#include <string>

#include "vellora/engine/core/error.hpp"

namespace vellora::engine {

namespace {

[[noreturn]] void invalid(const std::string& reason) { throw EngineError("Invalid page number settings: " + reason); }

// Rejects any non-number as well as a non-finite one, so later range checks compare real values.
double number(const nlohmann::json& settings, const char* field, double fallback) {
    if (!settings.contains(field) || settings[field].is_null()) return fallback;
    const auto& value = settings[field];
    if (!value.is_number() || !std::isfinite(value.get<double>())) {
        invalid(std::string("\"") + field + "\" must be a number");
    }
    return value.get<double>();
}

bool flag(const nlohmann::json& settings, const char* field, bool fallback) {
    if (!settings.contains(field) || settings[field].is_null()) return fallback;
    if (!settings[field].is_boolean()) invalid(std::string("\"") + field + "\" must be true or false");
    return settings[field].get<bool>();
}

std::optional<std::string> text(const nlohmann::json& settings, const char* field) {
    if (!settings.contains(field) || settings[field].is_null()) return std::nullopt;
    if (!settings[field].is_string()) invalid(std::string("\"") + field + "\" must be text");
    return settings[field].get<std::string>();
}

// The fallback runs through the same check as a given value. The range tests come first and
// short-circuit, so the int cast in the last test only sees values from 1 to 1000000. 2.5 fails
// because it casts to 2, while 3.0 passes as 3.
int wholeNumber(const nlohmann::json& settings, const char* field, int fallback) {
    const double value = number(settings, field, fallback);
    if (value < 1 || value > 1'000'000 || value != static_cast<int>(value)) {
        invalid(std::string("\"") + field + "\" must be a whole number from 1 to 1000000");
    }
    return static_cast<int>(value);
}

}  // namespace

// Splits at the first dash: "top-right" gives Top and Right, and "bottom-center" gives Bottom and
// Centre. "top-left-x", or a name with no dash, gives nullopt.
std::optional<std::pair<VerticalPlace, HorizontalPlace>> pageNumberPosition(const std::string& name) {
    const auto dash = name.find('-');
    if (dash == std::string::npos) return std::nullopt;
    const std::string vertical = name.substr(0, dash);
    const std::string horizontal = name.substr(dash + 1);
    if (vertical != "bottom" && vertical != "top") return std::nullopt;
    if (horizontal != "left" && horizontal != "center" && horizontal != "right") return std::nullopt;
    return std::pair{vertical == "top" ? VerticalPlace::Top : VerticalPlace::Bottom,
                     horizontal == "left"    ? HorizontalPlace::Left
                     : horizontal == "right" ? HorizontalPlace::Right
                                             : HorizontalPlace::Centre};
}

// Needs exactly "#" and six hex digits in either case; both digits of a pair are checked before
// std::stoi, so it never meets bad input. "#ff8000" gives 1, 128/255 (about 0.502) and 0.
std::optional<Rgb> pageNumberColour(const std::string& hex) {
    if (hex.size() != 7 || hex[0] != '#') return std::nullopt;
    int channels[3];
    for (int index = 0; index < 3; ++index) {
        const std::string pair = hex.substr(1 + 2 * index, 2);
        if (!std::isxdigit(static_cast<unsigned char>(pair[0])) || !std::isxdigit(static_cast<unsigned char>(pair[1]))) {
            return std::nullopt;
        }
        channels[index] = std::stoi(pair, nullptr, 16);
    }
    return Rgb{channels[0] / 255.0, channels[1] / 255.0, channels[2] / 255.0};
}

// Names match exactly, so "Arabic" gives nullopt.
std::optional<NumeralStyle> numeralStyle(const std::string& name) {
    if (name == "arabic") return NumeralStyle::Arabic;
    if (name == "roman-lower") return NumeralStyle::RomanLower;
    if (name == "roman-upper") return NumeralStyle::RomanUpper;
    if (name == "letters-lower") return NumeralStyle::LettersLower;
    if (name == "letters-upper") return NumeralStyle::LettersUpper;
    return std::nullopt;
}

PageNumberSettings pageNumberSettingsFromJson(const nlohmann::json& settings) {
    if (!settings.is_object()) invalid("expected a record");
    PageNumberSettings result;
    // The size is range-checked after reading, so the default passes through the same test.
    result.fontSize = number(settings, "fontSize", result.fontSize);
    if (result.fontSize < kMinPageNumberFontSize || result.fontSize > kMaxPageNumberFontSize) {
        invalid("\"fontSize\" must be from 6 to 72");
    }
    result.isBold = flag(settings, "isBold", result.isBold);
    result.isItalic = flag(settings, "isItalic", result.isItalic);
    result.bottomMargin = number(settings, "bottomMargin", result.bottomMargin);
    result.format = text(settings, "format").value_or(result.format);
    if (!isPageNumberFormat(result.format)) invalid("\"format\" must hold {n}");
    // Style, position and colour replace the defaults only when given; a given value that does not
    // parse throws.
    if (const auto style = text(settings, "style")) {
        const auto parsed = numeralStyle(*style);
        if (!parsed) invalid("\"style\" must be arabic, roman-lower, roman-upper, letters-lower or letters-upper");
        result.style = *parsed;
    }
    result.numbering.start = wholeNumber(settings, "start", result.numbering.start);
    result.numbering.fromPage = wholeNumber(settings, "fromPage", result.numbering.fromPage);
    result.numbering.countSkipped = flag(settings, "countSkipped", result.numbering.countSkipped);
    if (const auto position = text(settings, "position")) {
        const auto parsed = pageNumberPosition(*position);
        if (!parsed) invalid("\"position\" must be bottom-center, bottom-left, bottom-right, top-center, top-left or top-right");
        std::tie(result.vertical, result.horizontal) = *parsed;
    }
    if (const auto colour = text(settings, "color")) {
        const auto parsed = pageNumberColour(*colour);
        if (!parsed) invalid("\"color\" must be #rrggbb");
        result.colour = *parsed;
    }
    result.setPageLabels = flag(settings, "setPageLabels", result.setPageLabels);
    return result;
}

// A missing or null record gives default settings; anything else, including a non-record, goes to
// pageNumberSettingsFromJson, which rejects non-records.
PageNumberSettings pageNumberSettingsFromConfig(const nlohmann::json& config) {
    if (!config.is_object()) invalid("expected a record");
    if (!config.contains("pageNumberConfig") || config["pageNumberConfig"].is_null()) return {};
    return pageNumberSettingsFromJson(config["pageNumberConfig"]);
}

}  // namespace vellora::engine
