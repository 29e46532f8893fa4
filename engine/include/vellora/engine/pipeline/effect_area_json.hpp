#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "vellora/engine/pipeline/effect_area.hpp"

namespace vellora::engine {

// Area records as the interface and processing configurations write them.
// Missing optional fields stay missing; a field of the wrong type fails with
// "Invalid area <n>: field "<name>" must be a <type>".
std::vector<EffectArea> effectAreasFromJson(const nlohmann::json& list);

}  // namespace vellora::engine
