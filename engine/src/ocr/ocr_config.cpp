/*
 * Reads the optional "ocrConfig" record of a config into OcrOptions. Each field that is absent or
 * null keeps the default that OcrOptions starts with, and a field of the wrong kind throws
 * EngineError naming it, prefixed "Invalid OCR settings: ".
 */
#include "vellora/engine/ocr/ocr_config.hpp"

#include <string>

#include "vellora/engine/core/error.hpp"

namespace vellora::engine {

namespace {

[[noreturn]] void invalid(const std::string& reason) { throw EngineError("Invalid OCR settings: " + reason); }

// Absent or null gives `fallback`; any value other than true or false throws.
bool flag(const nlohmann::json& settings, const char* field, bool fallback) {
    if (!settings.contains(field) || settings[field].is_null()) return fallback;
    if (!settings[field].is_boolean()) invalid(std::string("\"") + field + "\" must be true or false");
    return settings[field].get<bool>();
}

}  // namespace

OcrOptions ocrOptionsFromConfig(const nlohmann::json& config) {
    if (!config.is_object()) invalid("expected a record");
    OcrOptions options;
    if (!config.contains("ocrConfig") || config["ocrConfig"].is_null()) return options;
    const auto& settings = config["ocrConfig"];
    if (!settings.is_object()) invalid("\"ocrConfig\" must be a record");
    if (settings.contains("language") && !settings["language"].is_null()) {
        if (!settings["language"].is_string()) invalid("\"language\" must be text such as \"eng+deu\"");
        options.languages = settings["language"].get<std::string>();
    }
    // Passing the current value as the fallback keeps the default when the field is unset.
    options.rotatePages = flag(settings, "rotatePages", options.rotatePages);
    options.force = flag(settings, "force", options.force);
    return options;
}

}  // namespace vellora::engine
