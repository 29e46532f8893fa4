/*
 * Reads a combine configuration from JSON into CombineConfig. Fields that are absent or null keep
 * their defaults; fields that are present with the wrong type throw an EngineError starting with
 * "Invalid combine configuration: ". combineConfigFromProcessingConfig first takes the
 * "combineConfig" record out of a processing config, and fails if that record is missing or null.
 */
#include "vellora/engine/combine/combine_config.hpp"

#include <string>

#include "vellora/engine/core/error.hpp"

namespace vellora::engine {

namespace {

using nlohmann::json;

// Marked noreturn, so callers can use it in branches that must not fall through.
[[noreturn]] void invalid(const std::string& reason) { throw EngineError("Invalid combine configuration: " + reason); }

const json* field(const json& record, const char* name) {
    const auto it = record.find(name);
    // A null value counts as absent, so {"pageCrop": null} leaves the default sides.
    return it == record.end() || it->is_null() ? nullptr : &*it;
}

// Each side is optional on its own: {"left": 5} sets only left and keeps the other three. An error
// names the path, as "pageCrop.top".
Sides sidesFrom(const json& record, const char* name) {
    Sides sides;
    const json* value = field(record, name);
    if (!value) return sides;
    if (!value->is_object()) invalid(std::string("\"") + name + "\" must be {left, right, top, bottom}");
    const auto side = [&](const char* sideName, double& target) {
        const json* number = field(*value, sideName);
        if (!number) return;
        if (!number->is_number()) invalid(std::string("\"") + name + "." + sideName + "\" must be a number");
        target = number->get<double>();
    };
    side("left", sides.left);
    side("right", sides.right);
    side("top", sides.top);
    side("bottom", sides.bottom);
    return sides;
}

bool flagFrom(const json& record, const char* name) {
    const json* value = field(record, name);
    if (!value) return false;
    // Used only for fields inside "decorations", hence the prefix in the message.
    if (!value->is_boolean()) invalid(std::string("\"decorations.") + name + "\" must be true or false");
    return value->get<bool>();
}

std::string textFrom(const json& record, const char* name, const char* fallback) {
    const json* value = field(record, name);
    if (!value) return fallback;
    if (!value->is_string()) invalid(std::string("\"") + name + "\" must be a string");
    return value->get<std::string>();
}

}  // namespace

// Any name other than the two below, including a misspelling, gives Evenly instead of an error.
SpacingMode spacingModeFromName(const std::string& name) {
    if (name == "minimize") return SpacingMode::Minimize;
    if (name == "maximize") return SpacingMode::Maximize;
    return SpacingMode::Evenly;
}

CombineConfig combineConfigFromJson(const json& record) {
    if (!record.is_object()) invalid("expected a record");
    CombineConfig config;
    // An absent layout means 2up, which is the CombineConfig default, so only "4up" changes the
    // mode and any other text is rejected.
    const std::string layout = textFrom(record, "layoutMode", "2up");
    if (layout == "4up") {
        config.layoutMode = LayoutMode::FourUp;
    } else if (layout != "2up") {
        invalid("\"layoutMode\" must be \"2up\" or \"4up\"");
    }
    config.pageCrop = sidesFrom(record, "pageCrop");
    config.pagePadding = sidesFrom(record, "pagePadding");
    config.borderSize = sidesFrom(record, "borderSize");
    config.spacingMode = spacingModeFromName(textFrom(record, "spacingMode", "evenly"));
    // Without "decorations", both flags keep their CombineConfig defaults; with it, a missing flag
    // is false.
    if (const json* decorations = field(record, "decorations")) {
        if (!decorations->is_object()) invalid("\"decorations\" must be {drawPageOutline, drawSeparators}");
        config.decorations.drawPageOutline = flagFrom(*decorations, "drawPageOutline");
        config.decorations.drawSeparators = flagFrom(*decorations, "drawSeparators");
    }
    return config;
}

CombineConfig combineConfigFromProcessingConfig(const json& config) {
    if (!config.is_object()) invalid("expected a record");
    const json* record = field(config, "combineConfig");
    if (!record) invalid("\"combineConfig\" is missing");
    return combineConfigFromJson(*record);
}

}  // namespace vellora::engine
