#include "vellora/engine/redaction/redact_page.hpp"

#include <utility>

#include "annotation_redaction.hpp"
#include "content_operations.hpp"
#include "content_redactor.hpp"
#include "core/page_resources.hpp"

namespace vellora::engine::redaction {

PageRedaction redactPage(QPDF& qpdf, QPDFPageObjectHelper& page, const std::vector<PageBox>& areas) {
    PageRedaction counts;
    if (areas.empty()) return counts;
    auto pageObject = page.getObjectHandle();
    auto resources = page.getAttribute("/Resources", false);

    // Redacted copies get their names now and join the page only once all of it was redacted,
    // so a page that turns out unsafe is left as it was.
    struct Added {
        std::string category;
        std::string name;
        QPDFObjectHandle resource;
    };
    std::vector<Added> added;
    int suffix = 1;
    auto names = resources.isDictionary() ? resources : QPDFObjectHandle::newDictionary();
    ContentResources content{resources, [&](const std::string& category, QPDFObjectHandle resource) mutable {
                                 const std::string name = names.getUniqueResourceName("/VelloraRedacted", suffix);
                                 // The name joins the page only later: the next copy (a form
                                 // drawn again elsewhere) must not be given it too.
                                 ++suffix;
                                 added.push_back({category, name, resource});
                                 return name;
                             }};
    FontCache fonts;
    ContentRedactor redactor(qpdf, areas, fonts, counts);
    const std::size_t warnings = qpdf.numWarnings();
    const auto rewritten = redactor.redact(contentData(pageObject.getKey("/Contents")), content, GraphicsState{});
    // QPDF warns where it had to repair what it read (a damaged stream, a broken object):
    // redaction of a guess is no redaction.
    if (qpdf.numWarnings() > warnings) throw UnsafeContent("content QPDF had to repair");

    if (rewritten) {
        auto stream = qpdf.newStream();
        setFlateData(stream, *rewritten);
        pageObject.replaceKey("/Contents", stream);
    }
    for (const auto& [category, name] : redactor.replacedResources()) {
        ownResources(page, category.c_str()).getKey(category).removeKey(name);
    }
    for (const auto& copy : added) {
        ownResources(page, copy.category.c_str()).getKey(copy.category).replaceKey(copy.name, copy.resource);
    }
    counts.annotationsRemoved = removeAnnotations(qpdf, page, areas);
    return counts;
}

void replacePageWithImage(QPDF& qpdf, QPDFPageObjectHelper& page, QPDFObjectHandle image,
                          const std::array<double, 6>& placement) {
    removeAllAnnotations(qpdf, page);
    auto pageObject = page.getObjectHandle();
    auto xobjects = QPDFObjectHandle::newDictionary();
    xobjects.replaceKey("/VelloraPage", image);
    auto resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/XObject", xobjects);
    pageObject.replaceKey("/Resources", resources);
    std::string draw = "q";
    for (double value : placement) draw.append(" ").append(number(value));
    draw += " cm /VelloraPage Do Q\n";
    auto stream = qpdf.newStream();
    setFlateData(stream, draw);
    pageObject.replaceKey("/Contents", stream);
    for (const char* key : {"/Group", "/Thumb", "/PieceInfo"}) pageObject.removeKey(key);
}

}  // namespace vellora::engine::redaction
