#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

#include "vellora/engine/batch/config_appliers.hpp"
#include "vellora/engine/core/error.hpp"
#include "vellora/engine/core/pdf_service.hpp"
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

// The colour of the configuration's cutouts; areas that name none take it.
CutoutFill configuredFill(const json& config) {
    return cutoutFillOf(setting<std::string>(config, "cutoutFill", "white"), "Invalid config: field \"cutoutFill\"");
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
    area.fill = configuredFill(config);
    return area;
}

// The effects the engine draws; any other method would leave its area untouched.
constexpr std::string_view kEffectMethods[] = {"blur", "pixelate", "cutout", "inner-outline", "add-text"};

[[noreturn]] void invalidArea(std::size_t index, const engine::EffectArea& area, const std::string& problem) {
    std::string name = "Invalid area " + std::to_string(index + 1);
    if (!area.id.empty()) name += " (\"" + area.id + "\")";
    throw engine::EngineError(name + ": " + problem);
}

std::string pagesText(int pageCount) { return std::to_string(pageCount) + (pageCount == 1 ? " page" : " pages"); }

// Refuses the areas that would be skipped without a word: an unknown method, or a page the
// document does not have when each area stays on its own page (unless such areas are to be
// skipped, as a batch does: then they are left out here).
void checkAreas(std::vector<engine::EffectArea>& areas, bool applyToAllPages, bool skipOffTheDocument, int pageCount) {
    std::vector<engine::EffectArea> onTheDocument;
    for (std::size_t i = 0; i < areas.size(); ++i) {
        const auto& area = areas[i];
        if (std::find(std::begin(kEffectMethods), std::end(kEffectMethods), area.method) == std::end(kEffectMethods)) {
            std::string known;
            for (const auto method : kEffectMethods) known += (known.empty() ? "" : ", ") + std::string(method);
            invalidArea(i, area, "unknown method \"" + area.method + "\" (known: " + known + ")");
        }
        const bool onAPage = applyToAllPages || (area.page >= 0 && area.page < pageCount);
        if (onAPage) {
            onTheDocument.push_back(area);
        } else if (!skipOffTheDocument) {
            invalidArea(i, area, "page " + std::to_string(area.page + 1) + " is not in the document, which has " +
                                     pagesText(pageCount));
        }
    }
    // Handing back a file with none of the areas would look like a result.
    if (!areas.empty() && onTheDocument.empty()) {
        throw engine::EngineError("The file would be unchanged: no area is on its " + pagesText(pageCount));
    }
    areas = std::move(onTheDocument);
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
        for (std::size_t i = 0; i < areas.size(); ++i) {
            const json& record = config["areas"][i];
            if (!record.contains("fill") || record["fill"].is_null()) areas[i].fill = configuredFill(config);
        }
    }
    ProcessPdfOptions run;
    run.applyToAllPages = wholePage || setting<bool>(config, "applyToAllPages", false);
    checkAreas(areas, run.applyToAllPages, options.skipAreasOffTheDocument, engine::getPageCount(*engine::loadPDF(pdf)));
    run.scale = options.scale;
    run.author = options.author;
    run.producer = options.producer;
    run.cancel = options.cancel;
    run.redact = setting<std::string>(config, "tool", "") == "hide";
    run.pageFlattened = options.pageFlattened;
    if (run.redact) {
        run.removeHiddenData = options.removeHiddenData;
        run.searchedTerms = options.searchedTerms;
        run.hiddenDataRemoved = options.hiddenDataRemoved;
    }
    return blurAreasSelective(pdf, areas, run);
}

}  // namespace vellora::engine
