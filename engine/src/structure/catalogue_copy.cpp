#include "structure/structure_parts.hpp"

namespace vellora::engine::structure {

// QPDF copies only indirect objects: the entries travel in one dictionary made indirect in the
// source for the copy and emptied again afterwards.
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

}  // namespace vellora::engine::structure
