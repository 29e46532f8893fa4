/*
 * Turns a rotate settings record into one PageTurn per chosen page, each with the same angle. A
 * malformed record throws EngineError with the reason.
 */
#include "vellora/engine/rotate/rotate_config.hpp"

#include <string>

#include "vellora/engine/core/error.hpp"
#include "vellora/engine/core/page_ranges.hpp"

namespace vellora::engine {

namespace {

[[noreturn]] void invalid(const std::string& reason) { throw EngineError("Invalid rotate settings: " + reason); }

}  // namespace

bool isOfferedAngle(int angle) { return angle == 90 || angle == 180 || angle == 270 || angle == -90; }

std::vector<PageTurn> pageTurnsFromJson(const nlohmann::json& settings, int pageCount) {
    if (!settings.is_object()) invalid("expected an object with \"pages\" and \"angle\"");
    const auto angle = settings.value("angle", nlohmann::json());
    // An angle written as 90.0 or as text fails is_number_integer and is rejected even though its
    // value is offered.
    if (!angle.is_number_integer() || !isOfferedAngle(angle.get<int>())) {
        invalid("\"angle\" must be 90, 180, 270 or -90");
    }
    const auto pages = settings.value("pages", nlohmann::json());
    std::vector<int> chosen;
    // When "pages" is absent or null, every page from 1 to pageCount is turned.
    if (pages.is_null()) {
        for (int page = 1; page <= pageCount; ++page) chosen.push_back(page);
    } else if (pages.is_string()) {
        chosen = PageRanges::parse(pages.get<std::string>()).distinctPages(pageCount);
    } else {
        invalid("\"pages\" must be text such as \"1-3, 7\"");
    }
    return sameTurn(chosen, angle.get<int>());
}

}  // namespace vellora::engine
