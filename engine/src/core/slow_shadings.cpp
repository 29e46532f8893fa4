/*
 * Decides whether a function-based shading would make the Cairo backend cut too many patches, and
 * walks what a page draws to find one. The walk runs through resourcesHaveOne, which fans out by
 * resource category to pattern, form, Type 3 font and soft-mask checks that lead back into it one
 * level deeper. remembered keeps each indirect object's answer in seen_ for the life of the scan
 * object, so answers carry from one page to the next.
 */
#include "core/slow_shadings.hpp"

#include <cmath>
#include <vector>

#include "core/structure_limits.hpp"

namespace vellora::engine {

namespace {

// Forms, patterns and glyphs inside one another; real files nest a handful.
constexpr int kMaxDepth = 64;

// Returns the array's numbers, or the whole fallback when the entry is not an array of exactly
// that many numbers; a three-item /Domain gives [0 1 0 1].
std::vector<double> numbers(QPDFObjectHandle array, std::vector<double> fallback) {
    if (!array.isArray() || array.getArrayNItems() != static_cast<int>(fallback.size())) return fallback;
    std::vector<double> values;
    for (auto& item : array.aitems()) {
        if (!item.isNumber()) return fallback;
        values.push_back(item.getNumericValue());
    }
    return values;
}

// A stream's dictionary, a dictionary itself, and null for anything else, so callers need one
// isDictionary test.
QPDFObjectHandle dictionaryOf(QPDFObjectHandle object) {
    if (object.isStream()) return object.getDict();
    return object.isDictionary() ? object : QPDFObjectHandle::newNull();
}

}  // namespace

bool isSlowFunctionShading(QPDFObjectHandle shading) {
    auto dict = dictionaryOf(shading);
    if (!dict.isDictionary()) return false;
    auto type = dict.getKey("/ShadingType");
    if (!type.isNumber() || type.getNumericValue() != 1) return false;
    const auto domain = numbers(dict.getKey("/Domain"), {0, 1, 0, 1});
    const auto m = numbers(dict.getKey("/Matrix"), {1, 0, 0, 1, 0, 0});
    const double width = domain[1] - domain[0];
    const double height = domain[3] - domain[2];
    if (!(width > 0) || !(height > 0)) return false;  // nothing to cut
    const double determinant = m[0] * m[3] - m[1] * m[2];
    // A matrix without inverse makes the backend hand the shading back to the generic code,
    // which subdivides to a fixed depth.
    if (!std::isfinite(determinant) || determinant == 0) return false;
    // Ten device units taken back through the matrix: the step of the patch grid.
    const double stepX = 10 * (m[3] - m[2]) / determinant;
    // Identity matrix: determinant 1, steps 10 by 10; a /Domain of [0 10000 0 10000] then makes
    // 1000 times 1000 patches, past the limit, while the default domain makes one.
    const double stepY = 10 * (m[0] - m[1]) / determinant;
    // A mirrored matrix [-1 0 0 1 0 0] has determinant -1 and so a horizontal step of -10.
    if (!(stepX > 0) || !(stepY > 0)) return true;  // the grid never reaches the domain's end
    return std::ceil(width / stepX) * std::ceil(height / stepY) > kMaxShadingPatches;
}

template <typename Look>
bool SlowShadingScan::remembered(QPDFObjectHandle object, Look look) {
    // Direct objects are not cached and are looked at each time they are reached.
    if (!object.isIndirect()) return look();
    const auto key = object.getObjGen();
    if (auto found = seen_.find(key); found != seen_.end()) return found->second;
    seen_[key] = false;  // a loop back here adds nothing
    const bool result = look();
    seen_[key] = result;
    return result;
}

bool SlowShadingScan::pageHasOne(QPDFObjectHandle page) {
    // Resources inherited from the page tree, without QPDF's copying of shared ones.
    // (A count bounds the walk: a /Parent chain may loop.)
    auto resources = page.getKey("/Resources");
    auto node = page.getKey("/Parent");
    // Walks up at most kMaxPageTreeDepth parents until it finds a /Resources dictionary; a page
    // with none anywhere passes a null that resourcesHaveOne refuses.
    for (int level = 0; !resources.isDictionary() && node.isDictionary() && level < kMaxPageTreeDepth; ++level) {
        resources = node.getKey("/Resources");
        node = node.getKey("/Parent");
    }
    if (resourcesHaveOne(resources, 0)) return true;
    auto annotations = page.getKey("/Annots");
    if (!annotations.isArray()) return false;
    for (auto& annotation : annotations.aitems()) {
        auto appearances = annotation.isDictionary() ? annotation.getKey("/AP") : QPDFObjectHandle::newNull();
        auto normal = appearances.isDictionary() ? appearances.getKey("/N") : QPDFObjectHandle::newNull();
        if (normal.isStream()) {
            // Appearance streams start at depth 1, one below the page's own resources.
            if (drawingHasOne(normal, 1)) return true;
        } else if (normal.isDictionary()) {
            // Without a single stream, /N maps appearance states to forms, each checked.
            for (auto& [state, form] : normal.ditems()) {
                if (form.isStream() && drawingHasOne(form, 1)) return true;
            }
        }
    }
    return false;
}

bool SlowShadingScan::resourcesHaveOne(QPDFObjectHandle resources, int depth) {
    // Past kMaxDepth levels the answer is no, which bounds the recursion however deeply forms,
    // patterns and glyphs nest.
    if (!resources.isDictionary() || depth > kMaxDepth) return false;
    return remembered(resources, [&] {
        const auto each = [&](const char* category, auto look) {
            auto entries = resources.getKey(category);
            if (!entries.isDictionary()) return false;
            for (auto& [name, entry] : entries.ditems()) {
                if (look(entry)) return true;
            }
            return false;
        };
        // The categories are tried in this order and stop at the first hit; shadings need no
        // deeper walk.
        return each("/Shading", [](QPDFObjectHandle shading) { return isSlowFunctionShading(shading); }) ||
               each("/Pattern", [&](QPDFObjectHandle pattern) { return patternHasOne(pattern, depth + 1); }) ||
               each("/XObject",
                    [&](QPDFObjectHandle xobject) {
                        // Only form XObjects have resources to draw with; images are passed over.
                        return xobject.isStream() &&
                               xobject.getDict().getKey("/Subtype").isNameAndEquals("/Form") &&
                               drawingHasOne(xobject, depth + 1);
                    }) ||
               each("/Font", [&](QPDFObjectHandle font) { return fontHasOne(font, depth + 1); }) ||
               each("/ExtGState", [&](QPDFObjectHandle state) { return extGStateHasOne(state, depth + 1); });
    });
}

bool SlowShadingScan::drawingHasOne(QPDFObjectHandle stream, int depth) {
    if (!stream.isStream()) return false;
    return remembered(stream, [&] { return resourcesHaveOne(stream.getDict().getKey("/Resources"), depth); });
}

bool SlowShadingScan::patternHasOne(QPDFObjectHandle pattern, int depth) {
    auto dict = dictionaryOf(pattern);
    if (!dict.isDictionary()) return false;
    if (isSlowFunctionShading(dict.getKey("/Shading"))) return true;  // a shading pattern
    // Anything else is tried as a tiling pattern; a pattern that is not a stream yields false
    // there.
    return drawingHasOne(pattern, depth);  // a tiling pattern's cell
}

bool SlowShadingScan::fontHasOne(QPDFObjectHandle font, int depth) {
    // Only Type 3 fonts draw with content streams and resources of their own.
    if (!font.isDictionary() || !font.getKey("/Subtype").isNameAndEquals("/Type3")) return false;
    return remembered(font, [&] { return resourcesHaveOne(font.getKey("/Resources"), depth); });
}

bool SlowShadingScan::extGStateHasOne(QPDFObjectHandle state, int depth) {
    if (!state.isDictionary()) return false;
    auto mask = state.getKey("/SMask");
    // The soft mask's /G form draws the mask, so its resources are scanned.
    return mask.isDictionary() && drawingHasOne(mask.getKey("/G"), depth);
}

}  // namespace vellora::engine
