#include "vellora/engine/batch/config_appliers.hpp"

#include "vellora/engine/core/error.hpp"

namespace vellora::engine {

nlohmann::json parseProcessingConfig(std::string_view text) {
    nlohmann::json config;
    try {
        config = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& error) {
        // The parser's text after its "[json.exception.parse_error.N] " tag: "parse error at
        // line 3, column 12: syntax error ...".
        const std::string what = error.what();
        const auto tagEnd = what.find("] ");
        throw EngineError(tagEnd == std::string::npos ? what : what.substr(tagEnd + 2));
    }
    if (!config.is_object()) throw EngineError("Invalid JSON format");
    if (!config.contains("tool")) throw EngineError("Missing tool identifier in config");
    return config;
}

ConfigApplier applierFor(const nlohmann::json& config) {
    const auto tool = config.is_object() ? config.value("tool", nlohmann::json()) : nlohmann::json();
    std::string known;
    for (const auto& entry : kToolAppliers) {
        if (tool.is_string() && tool.get<std::string>() == entry.tool) return entry.apply;
        known += (known.empty() ? "" : ", ") + std::string(entry.tool);
    }
    throw EngineError("A " + tool.dump() + " configuration cannot be applied to files (tools that can: " + known + ")");
}

}  // namespace vellora::engine
