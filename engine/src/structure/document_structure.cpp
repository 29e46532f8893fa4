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

// The source's catalogue (without its page tree) and document information, copied into the
// result in one go: QPDF copies only indirect objects, and copying after the pages makes every
// reference to a copied page lead to its copy (and one to a page left out become null).
QPDFObjectHandle copyCatalogueAndInformation(QPDF& result, QPDF& source) {
    auto catalogue = QPDFObjectHandle::newDictionary();
    auto root = source.getRoot();
    for (const auto& key : root.getKeys()) {
        if (key != "/Pages" && key != "/Type") catalogue.replaceKey(key, root.getKey(key));
    }
    auto carrier = QPDFObjectHandle::newDictionary();
    carrier.replaceKey("/Catalogue", catalogue);
    auto information = source.getTrailer().getKey("/Info");
    if (information.isDictionary()) carrier.replaceKey("/Info", information);
    auto sourceCarrier = source.makeIndirectObject(carrier);
    auto copy = result.copyForeignObject(sourceCarrier);
    // The carrier was only a vehicle: the source is left as it was.
    source.replaceObject(sourceCarrier.getObjGen(), QPDFObjectHandle::newNull());
    return copy;
}

void installCatalogue(QPDF& result, QPDFObjectHandle copy) {
    auto catalogue = copy.getKey("/Catalogue");
    auto root = result.getRoot();
    for (const auto& key : catalogue.getKeys()) root.replaceKey(key, catalogue.getKey(key));
    auto information = copy.getKey("/Info");
    if (information.isDictionary()) {
        result.getTrailer().replaceKey("/Info", information.isIndirect() ? information : result.makeIndirectObject(information));
    }
}

// An opening action or destination that led to a page left out would open nowhere.
void dropLostOpenAction(QPDF& result, const structure::NamedDestinations& destinations) {
    auto root = result.getRoot();
    auto action = root.getKey("/OpenAction");
    const auto reach = action.isDictionary() ? destinations.reachOf(QPDFObjectHandle::newDictionary({{"/A", action}}))
                                             : destinations.reach(action);
    if (reach == structure::Reach::Gone) root.removeKey("/OpenAction");
}

}  // namespace

void keepDocumentStructure(QPDF& result, QPDF& source, const std::vector<int>& pages) {
    installCatalogue(result, copyCatalogueAndInformation(result, source));
    const PageSet kept = pagesOf(result);
    const structure::NamedDestinations destinations(result, kept);
    structure::pruneOutline(result, destinations);
    structure::pruneLinks(result, destinations);
    dropLostOpenAction(result, destinations);
    structure::pruneFormFields(result);
    structure::keepPageLabels(result, source, pages);
    structure::pruneStructureTree(result, kept);
}

}  // namespace vellora::engine
