/*
 * Turns user margins into a crop rectangle in the page's unrotated space, and picks each page's
 * margins from crop settings by mode.
 */
#include "vellora/engine/crop/crop_box.hpp"

namespace vellora::engine {

CropBox computeCropBox(const CropBounds& m, double width, double height, int rotation) {
    // Rotation is first brought into 0..359, so -90 becomes 270 and 450 becomes 90; any angle that
    // is not a multiple of 90 takes the unrotated case.
    const int normalised = ((rotation % 360) + 360) % 360;
    switch (normalised) {
        // Displayed top edge = the page's left edge, displayed left edge = its bottom edge.
        case 90:
            return {m.top, m.left, width - m.top - m.bottom, height - m.left - m.right};
        case 180:
            return {m.right, m.top, width - m.left - m.right, height - m.top - m.bottom};
        case 270:
            return {m.bottom, m.right, width - m.top - m.bottom, height - m.left - m.right};
        default:
            return {m.left, m.bottom, width - m.left - m.right, height - m.top - m.bottom};
    }
}

PageMargins sameMarginsForEveryPage(const CropBounds& margins) {
    return [margins](int) { return std::optional<CropBounds>(margins); };
}

std::optional<CropBounds> CropSettings::boundsForPage(int pageIndex) const {
    if (mode == "odd-even") {
        // pageIndex counts from zero, so index 0 is page 1 (odd) and index 1 is page 2 (even); a
        // side with no bounds falls back to base.
        const bool even = (pageIndex + 1) % 2 == 0;
        const auto& parity = even ? this->even : odd;
        return parity ? parity : base;
    }
    if (mode == "individual") {
        if (const auto it = individual.find(pageIndex); it != individual.end()) return it->second;
    }
    return base;
}

}  // namespace vellora::engine
