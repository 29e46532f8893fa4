#include <stdexcept>
#include <string>

#include "vellora/engine/batch/config_appliers.hpp"
#include "vellora/engine/core/error.hpp"
#include "vellora/engine/pipeline/effect_area_json.hpp"
#include "vellora/engine/pipeline/rect_effect_service.hpp"

namespace vellora::engine {

namespace {

using nlohmann::json;

// A top-level setting, with the value a configuration gets when it lacks it.
template <typename Value>
Value setting(const json& config, const char* field, Value fallback) {
    const auto it = config.find(field);
    if (it == config.end() || it->is_null()) return fallback;
    try {
        return it->get<Value>();
    } catch (const json::exception&) {
        throw EngineError(std::string("Invalid config: field \"") + field + "\" has the wrong type");
    }
}

// Whole-page mode: one area standing for every page, with the tool's settings.
EffectArea wholePageArea(const json& config) {
    EffectArea area;
    area.id = "full-page-process";
    area.page = 0;
    area.width = 100;
    area.height = 100;
    area.method = setting<std::string>(config, "effectMethod", "pixelate");
    area.radius = setting<double>(config, "effectRadius", 5);
    area.factor = setting<double>(config, "factor", 0.5);
    area.balance = setting<double>(config, "balance", 0.5);
    area.drawOutline = setting<bool>(config, "drawOutline", true);
    area.retainColors = setting<bool>(config, "retainColors", false);
    area.showBorder = false;
    area.fullPage = true;
    area.text = "Global Text";
    area.fontSize = 12;
    area.clearBackground = true;
    return area;
}

}  // namespace

std::vector<std::uint8_t> applyAreaToolConfig(const std::vector<std::uint8_t>& pdf, const json& config,
                                              const ApplyOptions& options) {
    const bool wholePage = setting<std::string>(config, "applicationMode", "draw-areas") == "whole-page";
    std::vector<EffectArea> areas;
    if (wholePage) {
        areas.push_back(wholePageArea(config));
    } else if (config.contains("areas") && !config["areas"].is_null()) {
        areas = effectAreasFromJson(config["areas"]);
    }
    ProcessPdfOptions run;
    run.applyToAllPages = wholePage || setting<bool>(config, "applyToAllPages", false);
    run.scale = options.scale;
    run.author = options.author;
    run.producer = options.producer;
    run.cancel = options.cancel;
    return blurAreasSelective(pdf, areas, run);
}

}  // namespace vellora::engine
