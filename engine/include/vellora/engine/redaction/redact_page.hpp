#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

// True redaction: what lies under an area is taken out of the page, not covered.
namespace vellora::engine::redaction {

// A rectangle in the page's default user space (points, y up), corners in order.
struct PageBox {
    double llx = 0;
    double lly = 0;
    double urx = 0;
    double ury = 0;
};

// A page whose content cannot be redacted with certainty (a broken stream, font data the
// engine cannot measure, an image it cannot decode). Such a page must not be saved as it is.
class UnsafeContent : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::size_t kMaxReachingOut = 512;

// What redacting a page changed.
struct PageRedaction {
    int glyphsRemoved = 0;
    int pathsRemoved = 0;   // paintings dropped whole
    int pathsClipped = 0;   // paintings drawn with the areas clipped away
    int imagesPainted = 0;  // images replaced by copies with the areas painted out
    int annotationsRemoved = 0;
    // Page boxes of what went whole for meeting an area but also showed beyond it (glyphs across
    // an area's edge, inline images): the page outside the areas lost these parts, and the
    // caller redraws them there from the original. At most kMaxReachingOut boxes: beyond, the
    // last grows to cover the rest (a hostile page may cut millions of glyphs).
    std::vector<PageBox> reachingOut;
};

// Removes from the page every glyph whose box meets an area (later glyphs keep their places),
// every path painting inside an area (crossing paintings get the areas clipped away), the
// areas' pixels from every image drawn across them (painted into new image objects), and every
// annotation or form field whose rectangle meets an area; form XObjects drawn across an area are
// copied for this page and redacted the same way. A page none of whose content meets an area
// is left exactly as it was. Throws UnsafeContent, with the page unchanged, when any part of
// its content cannot be read with certainty.
PageRedaction redactPage(QPDF& qpdf, QPDFPageObjectHelper& page, const std::vector<PageBox>& areas);

}  // namespace vellora::engine::redaction

namespace vellora::engine::redaction {

// The fallback for a page that cannot be redacted: its content, resources, annotations and form
// fields replaced by one image XObject drawn with `placement` (the operands of a `cm` mapping the
// image's unit square onto the page). Its boxes and rotation stay.
void replacePageWithImage(QPDF& qpdf, QPDFPageObjectHelper& page, QPDFObjectHandle image,
                          const std::array<double, 6>& placement);

}  // namespace vellora::engine::redaction
