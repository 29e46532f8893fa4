#pragma once

#include <optional>
#include <string>

namespace vellora::engine {

// The colour of a cutout's box.
enum class CutoutFill { White, Black };

// One rectangle drawn on a page and the effect burnt into it. Geometry in
// points, relative to the bottom-left corner of the page's visible box (crop
// box, else media box), y upwards, in the page's unrotated space. Fields whose
// default depends on whether they were given at all are optional.
struct EffectArea {
    std::string id{};
    int page = 0;  // 0-based page index
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    std::string method{};  // "blur", "pixelate", "cutout", "inner-outline", "add-text"
    double radius = 0;     // blur deviation / pixelate block size, points
    bool showBorder = false;
    std::optional<double> factor{};         // inner-outline k; 0.9 when missing
    std::optional<double> balance{};        // inner-outline threshold; 0.5 when missing
    std::optional<bool> drawOutline{};      // true when missing
    std::optional<bool> retainColors{};     // false when missing
    std::optional<std::string> text{};      // add-text; empty when missing
    std::optional<double> fontSize{};       // add-text, points; 12 when missing or 0
    std::optional<bool> clearBackground{};  // false when missing
    CutoutFill fill = CutoutFill::White;  // cutout only
    bool fullPage = false;  // stands for the page's whole visible box, without border
};

}  // namespace vellora::engine
