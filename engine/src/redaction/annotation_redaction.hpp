#pragma once

#include <functional>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include "geometry.hpp"

namespace vellora::engine::redaction {

// Takes off the page every annotation whose rectangle meets an area (with its pop-up), and the
// form fields those widgets belong to, so that neither their appearance nor a field's value is
// left in the file. Returns how many annotations went.
int removeAnnotations(QPDF& qpdf, QPDFPageObjectHelper& page, const std::vector<PageBox>& areas);

// Takes off the page every annotation `matches` picks (with its pop-up), and its form fields.
int removeAnnotationsWhere(QPDF& qpdf, QPDFPageObjectHelper& page, const std::function<bool(QPDFObjectHandle)>& matches);

// Takes off every annotation of the page, and its form fields.
int removeAllAnnotations(QPDF& qpdf, QPDFPageObjectHelper& page);

}  // namespace vellora::engine::redaction
