#pragma once

#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

namespace vellora::engine {

// The page's resource dictionary with a `category` dictionary ("/XObject", "/Font") of its
// own, so that adding a resource leaves pages that share theirs unchanged.
QPDFObjectHandle ownResources(QPDFPageObjectHelper& page, const char* category);

// Gives every page the resources it inherits as its own entry and takes them off the page tree's
// inner nodes, so that what a page stops using leaves the file with it.
void moveInheritedResourcesToPages(QPDF& qpdf, std::vector<QPDFPageObjectHelper>& pages);

}  // namespace vellora::engine
