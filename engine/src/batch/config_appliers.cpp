#include "vellora/engine/batch/config_appliers.hpp"

#include "vellora/engine/core/error.hpp"

namespace vellora::engine {

nlohmann::json parseProcessingConfig(std::string_view text) {
    nlohmann::json config;
    try {
        config = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& error) {
        // The parser's text after its "[json.exception.<kind>.N] " tag: "parse error at line 3,
        // column 12: syntax error ...". A number no double holds is its out_of_range, not a
        // parse_error, and says so without the words: "parse error: " goes in front.
        const std::string what = error.what();
        const auto tagEnd = what.find("] ");
        const std::string text = tagEnd == std::string::npos ? what : what.substr(tagEnd + 2);
        throw EngineError(text.starts_with("parse error") ? text : "parse error: " + text);
    }
    if (!config.is_object()) throw EngineError("Invalid JSON format");
    if (!config.contains("tool")) throw EngineError("Missing tool identifier in config");
    return config;
}

std::string applicableToolNames() {
    std::string names;
    for (const auto& entry : kToolAppliers) names += (names.empty() ? "" : ", ") + std::string(entry.tool);
    return names;
}

ConfigApplier applierFor(const nlohmann::json& config) {
    const auto tool = config.is_object() ? config.value("tool", nlohmann::json()) : nlohmann::json();
    for (const auto& entry : kToolAppliers) {
        if (tool.is_string() && tool.get<std::string>() == entry.tool) return entry.apply;
    }
    throw EngineError("A " + tool.dump() + " configuration cannot be applied to files (tools that can: " +
                      applicableToolNames() + ")");
}

}  // namespace vellora::engine
