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
    QPDFObjectHandle crop = page.getAttribute("/CropBox", false);
    if (!crop.isRectangle()) return media;
    const auto box = ordered(crop.getArrayAsRectangle());
    const QPDFObjectHandle::Rectangle clipped{std::max(box.llx, media.llx), std::max(box.lly, media.lly),
                                              std::min(box.urx, media.urx), std::min(box.ury, media.ury)};
    if (clipped.urx <= clipped.llx || clipped.ury <= clipped.lly) return media;
    return clipped;
}

}  // namespace vellora::engine
