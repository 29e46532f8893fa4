#pragma once

#include <vector>

#include <qpdf/QPDF.hh>

namespace vellora::engine {

// Replaces the document's page tree by one that lists `pages` (objects of the document, in
// order) and nothing else; a catalogue is made when the trailer has none. Each page keeps the
// attributes it inherited through its /Parent chain (media and crop box, resources, rotation).
// Fails with EngineError(kDamagedReason) when one of them is not a dictionary in the document.
void rebuildPageTree(QPDF& qpdf, const std::vector<QPDFObjGen>& pages);

}  // namespace vellora::engine
