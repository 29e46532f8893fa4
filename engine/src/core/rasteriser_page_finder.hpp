#pragma once

#include <vector>

#include <qpdf/QPDF.hh>

#include "core/pdf_loading.hpp"

namespace vellora::engine {

// The pages Poppler finds in the document (it repairs more than QPDF does), by object number
// in page order, up to the first it cannot reach; none when it cannot open the document.
// Fails with EngineError(kTooManyPagesReason) when it reports more than kMaxPages.
std::vector<QPDFObjGen> findPagesWithRasteriser(const PdfInput& input);

}  // namespace vellora::engine
