#include "core/page_form.hpp"

#include <qpdf/QPDFPageDocumentHelper.hh>

namespace vellora::engine {

bool hasContent(QPDFPageObjectHelper& page) { return !page.getObjectHandle().getKey("/Contents").isNull(); }

QPDFObjectHandle formFromForeignPage(QPDF& target, QPDFPageObjectHelper& sourcePage) {
    QPDFPageDocumentHelper targetPages(target);
    targetPages.addPage(sourcePage, false);
    QPDFPageObjectHelper copy = target.getAllPages().back();
    QPDFObjectHandle form = copy.getFormXObjectForPage(false);
    targetPages.removePage(copy);
    return form;
}

}  // namespace vellora::engine
