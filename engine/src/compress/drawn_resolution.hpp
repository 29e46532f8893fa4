#pragma once

#include <map>

#include <qpdf/QPDF.hh>

namespace vellora::engine {

// The resolution each image is drawn at, in pixels per inch along its coarser axis, measured
// from the page contents (and the forms they draw) by how large the image appears. An image
// drawn in several places counts at its largest drawing, so none of them loses detail. Images
// not drawn by page content (in patterns, annotations, ...) are not listed.
std::map<QPDFObjGen, double> drawnResolutions(QPDF& qpdf);

}  // namespace vellora::engine
