#include <vector>

#include <qpdf/QPDFPageDocumentHelper.hh>

#include "structure/structure_parts.hpp"

namespace vellora::engine::structure {

namespace {

bool isLink(QPDFObjectHandle annotation) {
    auto subtype = annotation.getKey("/Subtype");
    return subtype.isName() && subtype.getName() == "/Link";
}

}  // namespace

void pruneLinks(QPDF& result, const NamedDestinations& destinations) {
    for (auto& page : QPDFPageDocumentHelper(result).getAllPages()) {
        auto pageObject = page.getObjectHandle();
        auto annotations = pageObject.getKey("/Annots");
        if (!annotations.isArray()) continue;
        auto kept = QPDFObjectHandle::newArray();
        bool dropped = false;
        for (auto annotation : annotations.aitems()) {
            if (annotation.isDictionary() && isLink(annotation) && destinations.reachOf(annotation) == Reach::Gone) {
                dropped = true;
                continue;
            }
            // An annotation reached first through another page's objects (a field's other
            // widget) was copied before its page and lost its page reference.
            if (annotation.isDictionary() && annotation.hasKey("/P")) annotation.replaceKey("/P", pageObject);
            kept.appendItem(annotation);
        }
        if (dropped) pageObject.replaceKey("/Annots", kept);
    }
}

}  // namespace vellora::engine::structure
