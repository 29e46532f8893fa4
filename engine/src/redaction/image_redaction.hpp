#pragma once

#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "geometry.hpp"

namespace vellora::engine::redaction {

// A new image object: the image's samples, decoded, with every pixel that the areas cover when
// the image is drawn with `ctm` painted out, stored losslessly (Flate). The image itself is left
// as it is for whoever else draws it. Throws UnsafeContent for images the engine cannot decode
// (JBIG2, CCITT, JPEG 2000) or whose colour space it cannot size.
QPDFObjectHandle paintedOutImage(QPDF& qpdf, QPDFObjectHandle image, const Matrix& ctm,
                                 const std::vector<PageBox>& areas);

}  // namespace vellora::engine::redaction
