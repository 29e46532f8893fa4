#pragma once

#include <nlohmann/json.hpp>

// The combine tool's settings: how two or four consecutive pages share one sheet. Lengths are
// points; fractional values are allowed. Ranges are checked when a document is produced
// (validateConfiguration), not when a configuration is read.
namespace vellora::engine {

enum class LayoutMode { TwoUp, FourUp };  // "2up": two pages turned a quarter turn; "4up": 2 x 2 upright
enum class SpacingMode { Evenly, Minimize, Maximize };

struct Sides {
    double left = 0;
    double right = 0;
    double top = 0;
    double bottom = 0;
};

struct CombineDecorations {
    bool drawPageOutline = false;
    bool drawSeparators = false;
};

struct CombineConfig {
    LayoutMode layoutMode = LayoutMode::TwoUp;
    Sides pageCrop;     // cut from every source page before it is placed
    Sides pagePadding;  // clear space around each placed page inside its cell
    Sides borderSize;   // sheet margin kept free of pages
    SpacingMode spacingMode = SpacingMode::Evenly;
    CombineDecorations decorations;
};

// "minimize" and "maximize" by name; any other text is "evenly".
SpacingMode spacingModeFromName(const std::string& name);

// The `combineConfig` record: {layoutMode, pageCrop, pagePadding, borderSize, spacingMode,
// decorations}. Missing fields keep their defaults. Fails "Invalid combine configuration: ..."
// for a field of the wrong shape or a layout mode other than "2up" and "4up".
CombineConfig combineConfigFromJson(const nlohmann::json& record);

// A processing configuration of the combine tool: {tool: "combine", version, combineConfig}.
// Fails "Invalid combine configuration: ..." when `combineConfig` is missing or faulty.
CombineConfig combineConfigFromProcessingConfig(const nlohmann::json& config);

}  // namespace vellora::engine
