#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "vellora/engine/pipeline/effect_area.hpp"

namespace vellora::engine {

// Area records as the interface and processing configurations write them.
// Missing optional fields stay missing; a field of the wrong type fails with
// "Invalid area <n>: field "<name>" must be a <type>".
// A cutout's optional `fill` is "white" (the default) or "black".
std::vector<EffectArea> effectAreasFromJson(const nlohmann::json& list);

// "white" or "black"; anything else fails with "<what> must be \"white\" or \"black\"".
CutoutFill cutoutFillOf(const std::string& name, const std::string& what);

}  // namespace vellora::engine
