#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "vellora/engine/rotate/rotate_pages.hpp"

// The "rotate" processing configuration carries {"pages": RANGES, "angle": A} in its
// `rotateConfig`: the pages as users type them ("1-3, 7, 10-z"; missing: every page) and the
// turn in degrees clockwise (90, 180, 270 or -90).
namespace vellora::engine {

// The turns the settings ask of a document of `pageCount` pages. Fails "Invalid rotate
// settings: <reason>" for a missing or unlisted angle or pages that are not text, and as
// PageRanges does for a range the document lacks.
std::vector<PageTurn> pageTurnsFromJson(const nlohmann::json& settings, int pageCount);

// Whether `angle` is one a user may ask for: 90, 180, 270 or -90.
bool isOfferedAngle(int angle);

}  // namespace vellora::engine
