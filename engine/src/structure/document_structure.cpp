/*
 * Carries the source's catalogue and document information into a result built from some of its
 * pages, then trims whatever now leads nowhere. The catalogue goes in first because
 * NamedDestinations reads the result's /Dests and name tree. That one filtered object is then
 * shared by the outline, link and opening-action passes, so a destination removed once counts as
 * gone for all of them.
 */
#include "structure/document_structure.hpp"

#include "structure/structure_parts.hpp"

namespace vellora::engine {

namespace {

using structure::PageSet;

PageSet pagesOf(QPDF& document) {
    PageSet pages;
    for (const auto& page : document.getAllPages()) pages.insert(page.getObjGen());
    return pages;
}

// An opening action or destination that led to a page left out would open nowhere.
void dropLostOpenAction(QPDF& result, const structure::NamedDestinations& destinations) {
    auto root = result.getRoot();
    auto action = root.getKey("/OpenAction");
    // A dictionary is an action, so it is wrapped as an /A entry and goes through reachOf. A GoTo
    // without a usable /D is then dropped, and any other action type is kept. Anything else is
    // treated as a destination itself.
    const auto reach = action.isDictionary() ? destinations.reachOf(QPDFObjectHandle::newDictionary({{"/A", action}}))
                                             : destinations.reach(action);
    if (reach == structure::Reach::Gone) root.removeKey("/OpenAction");
}

}  // namespace

void keepDocumentStructure(QPDF& result, QPDF& source, const std::vector<int>& pages) {
    structure::installCatalogue(result, structure::copyCatalogueAndInformation(result, source));
    const PageSet kept = pagesOf(result);
    const structure::NamedDestinations destinations(result, kept);
    structure::pruneOutline(result, destinations);
    structure::pruneLinks(result, destinations);
    dropLostOpenAction(result, destinations);
    structure::pruneFormFields(result);
    structure::keepPageLabels(result, {{&source, pages}});
    structure::pruneStructureTree(result, kept);
}

}  // namespace vellora::engine
