#include "vellora/engine/page_numbers/page_number_config.hpp"

#include <cmath>
#include <string>

#include "vellora/engine/core/error.hpp"

namespace vellora::engine {

namespace {

[[noreturn]] void invalid(const std::string& reason) { throw EngineError("Invalid page number settings: " + reason); }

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

}  // namespace

PageNumberSettings pageNumberSettingsFromJson(const nlohmann::json& settings) {
    if (!settings.is_object()) invalid("expected a record");
    PageNumberSettings result;
    result.fontSize = number(settings, "fontSize", result.fontSize);
    if (result.fontSize < kMinPageNumberFontSize || result.fontSize > kMaxPageNumberFontSize) {
        invalid("\"fontSize\" must be from 6 to 72");
    }
    result.isBold = flag(settings, "isBold", result.isBold);
    result.isItalic = flag(settings, "isItalic", result.isItalic);
    result.bottomMargin = number(settings, "bottomMargin", result.bottomMargin);
    return result;
}

PageNumberSettings pageNumberSettingsFromConfig(const nlohmann::json& config) {
    if (!config.is_object()) invalid("expected a record");
    if (!config.contains("pageNumberConfig") || config["pageNumberConfig"].is_null()) return {};
    return pageNumberSettingsFromJson(config["pageNumberConfig"]);
}

}  // namespace vellora::engine
