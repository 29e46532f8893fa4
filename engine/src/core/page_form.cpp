#include "core/page_form.hpp"

#include <string>

#include <qpdf/QPDFAnnotationObjectHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

namespace vellora::engine {

namespace {

// Annotations a reader would not show.
constexpr int kNotShown = an_invisible | an_hidden | an_no_view;

// Draws the annotations' appearances (filled fields, stamps, highlights) into the copied page's
// content, as a reader shows them over the page. The copy gets resource dictionaries of its
// own, since copied pages may share theirs.
void drawAnnotations(QPDF& target, QPDFPageObjectHelper& page) {
    auto annotations = page.getAnnotations();
    if (annotations.empty()) return;
    auto pageObject = page.getObjectHandle();
    auto resources = pageObject.getKey("/Resources");
    resources = resources.isDictionary() ? resources.shallowCopy() : QPDFObjectHandle::newDictionary();
    auto xobjects = resources.getKey("/XObject");
    xobjects = xobjects.isDictionary() ? xobjects.shallowCopy() : QPDFObjectHandle::newDictionary();
    resources.replaceKey("/XObject", xobjects);
    auto rotate = pageObject.getKey("/Rotate");
    const int rotation = rotate.isInteger() ? static_cast<int>(rotate.getIntValue()) : 0;
    std::string drawn;
    int next = 0;
    for (auto& annotation : annotations) {
        auto appearance = annotation.getAppearanceStream("/N");
        if (!appearance.isStream()) continue;
        const std::string name = resources.getUniqueResourceName("/Annot", next);
        const std::string content = annotation.getPageContentForAppearance(name, rotation, 0, kNotShown);
        if (content.empty()) continue;
        xobjects.replaceKey(name, appearance);
        drawn += content;
    }
    if (drawn.empty()) return;
    pageObject.replaceKey("/Resources", resources);
    // The page's own content may leave the graphics state changed: it is enclosed.
    page.addPageContents(target.newStream("q\n"), true);
    page.addPageContents(target.newStream("\nQ\n" + drawn), false);
}

}  // namespace

bool hasContent(QPDFPageObjectHelper& page) { return !page.getObjectHandle().getKey("/Contents").isNull(); }

QPDFObjectHandle formFromForeignPage(QPDF& target, QPDFPageObjectHelper& sourcePage) {
    QPDFPageDocumentHelper targetPages(target);
    targetPages.addPage(sourcePage, false);
    QPDFPageObjectHelper copy = target.getAllPages().back();
    drawAnnotations(target, copy);
    QPDFObjectHandle form = copy.getFormXObjectForPage(false);
    targetPages.removePage(copy);
    return form;
}

}  // namespace vellora::engine
