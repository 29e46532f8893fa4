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

QPDFObjectHandle::Rectangle mediaBoxOf(QPDFPageObjectHelper& page) {
    const auto box = page.getMediaBox(false).getArrayAsRectangle();
    return {std::min(box.llx, box.urx), std::min(box.lly, box.ury), std::max(box.llx, box.urx),
            std::max(box.lly, box.ury)};
}

namespace {

// The crop box clipped to the media box, as viewers clip it; a crop box outside the media box
// leaves the media box.
QPDFObjectHandle::Rectangle visibleBoxOf(QPDFPageObjectHelper& page) {
    const auto media = mediaBoxOf(page);
    const auto crop = page.getCropBox(false).getArrayAsRectangle();
    const QPDFObjectHandle::Rectangle visible{std::max(media.llx, std::min(crop.llx, crop.urx)),
                                              std::max(media.lly, std::min(crop.lly, crop.ury)),
                                              std::min(media.urx, std::max(crop.llx, crop.urx)),
                                              std::min(media.ury, std::max(crop.lly, crop.ury))};
    return visible.urx > visible.llx && visible.ury > visible.lly ? visible : media;
}

}  // namespace

DisplayedPage displayedPage(QPDFPageObjectHelper& page) {
    const auto box = visibleBoxOf(page);
    const double w = box.urx - box.llx;
    const double h = box.ury - box.lly;
    DisplayedPage shown{w, h, {1, 0, 0, 1, 0, 0}};
    switch (((storedRotation(page) % 360) + 360) % 360) {
        case 90:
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
    shown.toPage[4] += box.llx;
    shown.toPage[5] += box.lly;
    return shown;
}

}  // namespace vellora::engine
