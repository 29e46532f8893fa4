#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "vellora/engine/redaction/text_search.hpp"

// Search terms and matches as the interface, the command line and configurations write them.
namespace vellora::engine::redaction {

// `[{mode: "words" | "regex" | "pattern", text, wholeWords?}]`; a faulty record fails with
// "Invalid search term <n>: ...".
std::vector<SearchTerm> searchTermsFromJson(const nlohmann::json& list);

// `{"matches": [{page, text, before, after, box, boxes}]}`, `page` 1-based, a box
// `{x, y, width, height}` in the areas' frame.
nlohmann::json matchesToJson(const std::vector<TextMatch>& matches);

}  // namespace vellora::engine::redaction
