#pragma once

#include <poppler.h>

#include "vellora/engine/core/cancel.hpp"
#include "vellora/engine/core/pdf_proxy.hpp"

namespace vellora::engine {

// Whether the page has real text: its extractable text's glyph boxes cover at least
// kTextShareOfInk of the ink of the page as rendered. A page without extractable text is a
// scan at once; one without ink has nothing to read and counts as having text.
// `page` and the proxy's page `pageNumber` are the same page of the same document.
bool hasRealText(PopplerPage* page, PdfProxy& proxy, int pageNumber, const CancelToken& cancel);

}  // namespace vellora::engine
