/*
 * Turns a JSON list of area records into EffectArea values, throwing EngineError at the first bad
 * field with the record's 1-based number. AreaReader wraps one record. Its optional treats an
 * absent or null field as no value and throws on a wrong type, required also throws when the field
 * is absent, and fill maps the fill's name. Geometry is required only for areas that are not
 * whole-page.
 */
#include "vellora/engine/pipeline/effect_area_json.hpp"

#include <cmath>
#include <string>

#include "vellora/engine/core/error.hpp"

namespace vellora::engine {

namespace {

using nlohmann::json;

class AreaReader {
public:
    // Holds the record by reference, so the reader must not outlive the json it was given.
    AreaReader(const json& record, std::size_t index) : record_(record), index_(index) {
        if (!record.is_object()) fail("must be a record");
    }

    template <typename Value>
    std::optional<Value> optional(const char* field) const {
        const auto it = record_.find(field);
        if (it == record_.end() || it->is_null()) return std::nullopt;
        if constexpr (std::is_same_v<Value, bool>) {
            if (!it->is_boolean()) fail(std::string("field \"") + field + "\" must be true or false");
            return it->get<bool>();
        } else if constexpr (std::is_same_v<Value, std::string>) {
            if (!it->is_string()) fail(std::string("field \"") + field + "\" must be a string");
            return it->get<std::string>();
        } else if constexpr (std::is_same_v<Value, int>) {
            // A page index must be a JSON integer from 0 to 1,000,000. The range is checked as a
            // long long before get<int>, so a huge value is refused rather than narrowed, and 2.0
            // or -1 is rejected.
            if (!it->is_number_integer() || it->get<long long>() < 0 || it->get<long long>() > 1'000'000) {
                fail(std::string("field \"") + field + "\" must be a page index");
            }
            return it->get<int>();
        } else {
            // Any JSON number, an integer included, is read as a double; a non-finite value is
            // refused.
            if (!it->is_number() || !std::isfinite(it->get<double>())) {
                fail(std::string("field \"") + field + "\" must be a number");
            }
            return it->get<double>();
        }
    }

    template <typename Value>
    Value required(const char* field) const {
        auto value = optional<Value>(field);
        // A field set to null counts as missing here too.
        if (!value) fail(std::string("field \"") + field + "\" is missing");
        return *value;
    }

    CutoutFill fill() const {
        const auto name = optional<std::string>("fill");
        if (!name) return CutoutFill::White;
        // The fill error is caught and rethrown through fail so that it carries the area number,
        // e.g. "Invalid area 3: field "fill" must be...". Since fail never returns, no return
        // follows it.
        try {
            return cutoutFillOf(*name, "field \"fill\"");
        } catch (const EngineError& error) {
            fail(error.what());
        }
    }

private:
    [[noreturn]] void fail(const std::string& problem) const {
        // index_ is zero-based and shown 1-based, so the first record reports "Invalid area 1".
        throw EngineError("Invalid area " + std::to_string(index_ + 1) + ": " + problem);
    }

    const json& record_;
    std::size_t index_;
};

}  // namespace

// Names must match exactly in lower case, so "White" throws; `what` names the value in the
// message.
CutoutFill cutoutFillOf(const std::string& name, const std::string& what) {
    if (name == "white") return CutoutFill::White;
    if (name == "black") return CutoutFill::Black;
    throw EngineError(what + " must be \"white\" or \"black\"");
}

std::vector<EffectArea> effectAreasFromJson(const json& list) {
    if (!list.is_array()) throw EngineError("The areas must be a list");
    std::vector<EffectArea> areas;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const AreaReader read(list[i], i);
        EffectArea area;
        area.id = read.optional<std::string>("id").value_or("");
        // A zero-based page index: processPage takes the areas whose page equals its page number
        // minus 1.
        area.page = read.required<int>("page");
        // fullPage must be read before the geometry lambda below runs, since the lambda decides
        // from it whether a side may be absent.
        area.fullPage = read.optional<bool>("fullPage").value_or(false);
        // A whole-page area takes its rectangle from the page.
        const auto geometry = [&](const char* field) {
            // For a whole-page area a missing side becomes 0; it is replaced later by the page's
            // own box.
            return area.fullPage ? read.optional<double>(field).value_or(0) : read.required<double>(field);
        };
        area.x = geometry("x");
        area.y = geometry("y");
        area.width = geometry("width");
        area.height = geometry("height");
        area.method = read.required<std::string>("method");
        // A missing radius becomes 0, which validateBlurArea rejects.
        area.radius = read.optional<double>("radius").value_or(0);
        area.showBorder = read.optional<bool>("showBorder").value_or(false);
        // These fields stay empty when absent, so that the effect's defaults apply to them.
        area.factor = read.optional<double>("factor");
        area.balance = read.optional<double>("balance");
        area.drawOutline = read.optional<bool>("drawOutline");
        area.retainColors = read.optional<bool>("retainColors");
        area.text = read.optional<std::string>("text");
        area.fontSize = read.optional<double>("fontSize");
        area.clearBackground = read.optional<bool>("clearBackground");
        area.fill = read.fill();
        areas.push_back(std::move(area));
    }
    return areas;
}

}  // namespace vellora::engine
