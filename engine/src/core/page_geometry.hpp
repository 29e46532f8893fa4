#pragma once

#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

// Page attributes read the same way wherever the engine edits pages.
namespace vellora::engine {

// The page's /Rotate as stored (inherited values included), not normalised; 0 when absent.
int storedRotation(QPDFPageObjectHelper& page);

// The page's media box (inherited values included) with its corners put in order.
QPDFObjectHandle::Rectangle mediaBoxOf(QPDFPageObjectHelper& page);

// What a viewer shows of the page: its crop box (inherited values included) clipped to the
// media box, corners in order; the media box when there is no crop box or nothing of it is
// inside the media box.
QPDFObjectHandle::Rectangle visibleBoxOf(QPDFPageObjectHelper& page);

}  // namespace vellora::engine
