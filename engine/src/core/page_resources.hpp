#pragma once

#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

namespace vellora::engine {

// The page's resource dictionary with a `category` dictionary ("/XObject", "/Font") of its
// own, so that adding a resource leaves pages that share theirs unchanged.
QPDFObjectHandle ownResources(QPDFPageObjectHelper& page, const char* category);

}  // namespace vellora::engine
