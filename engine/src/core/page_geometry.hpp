#pragma once

#include <array>

#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

// Page attributes read the same way wherever the engine edits pages.
namespace vellora::engine {

// The page's /Rotate as stored (inherited values included), not normalised; 0 when absent.
int storedRotation(QPDFPageObjectHelper& page);

// The turn a viewer applies for a stored /Rotate: 0, 90, 180 or 270 (clockwise); a value that is
// no multiple of 90 counts as 0.
int displayedRotation(int storedRotation);

// The page's media box (inherited values included) with its corners put in order.
QPDFObjectHandle::Rectangle mediaBoxOf(QPDFPageObjectHelper& page);

// The page's visible box: the crop box (else the media box; inherited values included) clipped
// to the media box, as viewers clip it, corners in order. A crop box outside the media box
// leaves the media box.
QPDFObjectHandle::Rectangle visibleBoxOf(QPDFPageObjectHelper& page);

// The page as a viewer shows it: its visible box (crop box within the media box) turned by its
// rotation (quarter turns; anything else counts as none). `toPage` maps that displayed frame,
// origin at the displayed bottom-left corner, into the page's own space ("cm" operands).
struct DisplayedPage {
    double width = 0;
    double height = 0;
    std::array<double, 6> toPage{1, 0, 0, 1, 0, 0};

    bool isUpright() const { return toPage == std::array<double, 6>{1, 0, 0, 1, 0, 0}; }
};
DisplayedPage displayedPage(QPDFPageObjectHelper& page);

}  // namespace vellora::engine
