#pragma once

#include <nlohmann/json.hpp>

#include "vellora/engine/crop/crop_box.hpp"

// The crop fields of a processing configuration (tool "crop"):
// {cropMode, cropBaseBounds, cropOddBounds, cropEvenBounds, cropIndividualBounds: [{page, bounds}]}
// with bounds written as {left, top, right, bottom}.
namespace vellora::engine {

// Fails "Invalid crop bounds: ..." unless all four margins are finite numbers.
CropBounds cropBoundsFromJson(const nlohmann::json& value);

// Missing or null fields stay absent; cropMode defaults to "all". Fails "Invalid crop
// configuration: ..." for fields of the wrong shape.
CropSettings cropSettingsFromConfig(const nlohmann::json& config);

}  // namespace vellora::engine
