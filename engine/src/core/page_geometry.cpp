/*
 * Reads a page's geometry the way viewers apply it: the stored /Rotate reduced to a quarter turn,
 * the boxes with their corners ordered, and the crop box clipped to the media box. From these,
 * displayedPage builds the displayed size and the matrix back into page space, so it inherits the
 * fallbacks of visibleBoxOf and displayedRotation.
 */
#include "core/page_geometry.hpp"

#include <algorithm>
#include <cmath>

namespace vellora::engine {

int storedRotation(QPDFPageObjectHelper& page) {
    QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
    if (rotate.isInteger()) return rotate.getIntValueAsInt();
    if (rotate.isNumber()) return static_cast<int>(std::lround(rotate.getNumericValue()));
    return 0;
}

int displayedRotation(int storedRotation) {
    // The double modulo keeps negative values in range: -90 gives ((-90 % 360) + 360) % 360 = 270,
    // and 450 gives 90.
    const int normalised = ((storedRotation % 360) + 360) % 360;
    return normalised % 90 == 0 ? normalised : 0;
}

namespace {

QPDFObjectHandle::Rectangle ordered(const QPDFObjectHandle::Rectangle& box) {
    return {std::min(box.llx, box.urx), std::min(box.lly, box.ury), std::max(box.llx, box.urx),
            std::max(box.lly, box.ury)};
}

}  // namespace

QPDFObjectHandle::Rectangle mediaBoxOf(QPDFPageObjectHelper& page) {
    return ordered(page.getMediaBox(false).getArrayAsRectangle());
}

QPDFObjectHandle::Rectangle visibleBoxOf(QPDFPageObjectHelper& page) {
    const auto media = mediaBoxOf(page);
    const auto crop = ordered(page.getCropBox(false, false).getArrayAsRectangle());
    const QPDFObjectHandle::Rectangle visible{std::max(media.llx, crop.llx), std::max(media.lly, crop.lly),
                                              std::min(media.urx, crop.urx), std::min(media.ury, crop.ury)};
    return visible.urx > visible.llx && visible.ury > visible.lly ? visible : media;
}

DisplayedPage displayedPage(QPDFPageObjectHelper& page) {
    const auto box = visibleBoxOf(page);
    const double w = box.urx - box.llx;
    const double h = box.ury - box.lly;
    DisplayedPage shown{w, h, {1, 0, 0, 1, 0, 0}};
    switch (displayedRotation(storedRotation(page))) {
        case 90:
            // For a 600 by 800 box, the displayed page is 800 wide and 600 high; the displayed
            // origin maps to (w, 0) = (600, 0), and the displayed point (800, 0) maps to (600,
            // 800).
            shown = {h, w, {0, 1, -1, 0, w, 0}};
            break;
        case 180:
            shown.toPage = {-1, 0, 0, -1, w, h};
            break;
        case 270:
            shown = {h, w, {0, -1, 1, 0, 0, h}};
            break;
        default:
            break;
    }
    // The box's lower-left offset is added after the matrix is chosen, so every rotation lands on
    // the box's own corner rather than on the page origin.
    shown.toPage[4] += box.llx;
    shown.toPage[5] += box.lly;
    return shown;
}

}  // namespace vellora::engine
