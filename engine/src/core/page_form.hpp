#pragma once

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

namespace vellora::engine {

// True when the page has a content stream to make a form of.
bool hasContent(QPDFPageObjectHelper& page);

// The page of another document as a form XObject owned by `target`, its bounding box the page's
// trim box and no matrix (the page's rotation is not applied). The annotations a reader shows
// (filled fields, stamps, highlights) are drawn into it, since a form carries no annotations. The form is made from a copy of
// the page inside `target`, so the source document gains nothing; the copy itself is removed from
// `target`'s pages again and never written. Call hasContent first.
QPDFObjectHandle formFromForeignPage(QPDF& target, QPDFPageObjectHelper& sourcePage);

}  // namespace vellora::engine
