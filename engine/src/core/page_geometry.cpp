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
    return ordered(page.getCropBox(false, false).getArrayAsRectangle());
}

}  // namespace vellora::engine
