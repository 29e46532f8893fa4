/*
 * Keeps the source's navigation when its pages have been drawn onto sheets, the result's pages.
 * keepStructureOnSheets maps the result's copy of each placed source page to its sheet. It then
 * copies the catalogue without its page-bound entries and points every destination in /Dests, the
 * /Names /Dests tree, /OpenAction and the outline at the sheet, shown whole. Last, it prunes
 * outline entries that still lead to pages that are not sheets. The pages are copied before the
 * catalogue, so the catalogue's references lead to those same copies and are found in the map.
 */
#include <map>
#include <vector>

#include "structure/document_structure.hpp"
#include "structure/structure_parts.hpp"

namespace vellora::engine {

namespace {

using Handle = QPDFObjectHandle;
using Sheets = std::map<QPDFObjGen, Handle>;  // a copied page -> the sheet it is drawn on

// A destination on a placed page leads to its sheet, shown whole: the page's own coordinates
// mean nothing on the sheet.
void retarget(Handle destination, const Sheets& sheets) {
    // For a dictionary, the array under /D is edited. The handle refers to that array, so the edit
    // shows in the dictionary too. Names and strings are no arrays and return here; their arrays
    // are changed where /Dests and the name tree hold them.
    if (destination.isDictionary()) destination = destination.getKey("/D");
    if (!destination.isArray() || destination.getArrayNItems() == 0) return;
    const auto sheet = sheets.find(destination.getArrayItem(0).getObjGen());
    if (sheet == sheets.end()) return;
    // Example: [copy of page 3 /XYZ 0 792 0] becomes [its sheet /Fit].
    destination.setArrayFromVector({sheet->second, Handle::newName("/Fit")});
}

void retargetItem(Handle item, const Sheets& sheets) {
    if (!item.isDictionary()) return;
    retarget(item.getKey("/Dest"), sheets);
    auto action = item.getKey("/A");
    if (action.isDictionary()) retarget(action.getKey("/D"), sheets);
}

void retargetNameTree(Handle node, const Sheets& sheets, int depth) {
    // The depth bound stops a looping or very deep name tree.
    if (!node.isDictionary() || depth > 64) return;
    auto names = node.getKey("/Names");
    if (names.isArray()) {
        // /Names alternates key and value, so odd indices are the destinations.
        for (int index = 1; index < names.getArrayNItems(); index += 2) retarget(names.getArrayItem(index), sheets);
    }
    auto kids = node.getKey("/Kids");
    if (kids.isArray()) {
        for (auto kid : kids.aitems()) retargetNameTree(kid, sheets, depth + 1);
    }
}

void retargetAll(QPDF& result, const Sheets& sheets) {
    auto root = result.getRoot();
    auto dests = root.getKey("/Dests");
    if (dests.isDictionary()) {
        for (const auto& key : dests.getKeys()) retarget(dests.getKey(key), sheets);
    }
    auto names = root.getKey("/Names");
    if (names.isDictionary()) retargetNameTree(names.getKey("/Dests"), sheets, 0);
    auto opening = root.getKey("/OpenAction");
    // /OpenAction is either a destination array or an action dictionary whose /D is the
    // destination.
    if (opening.isArray()) retarget(opening, sheets);
    if (opening.isDictionary()) retarget(opening.getKey("/D"), sheets);
    structure::forEachOutlineEntry(root.getKey("/Outlines"), [&](Handle item) { retargetItem(item, sheets); });
}

}  // namespace

void keepStructureOnSheets(QPDF& result, QPDF& source, const std::vector<int>& sheetOfPage) {
    const auto sourcePages = source.getAllPages();
    const auto sheetPages = result.getAllPages();
    Sheets sheets;
    // Stops at the shorter of the two lists; a page with no entry in sheetOfPage is not mapped.
    for (std::size_t index = 0; index < sourcePages.size() && index < sheetOfPage.size(); ++index) {
        const int sheet = sheetOfPage[index];
        // A negative or out-of-range sheet means the page was not placed, so nothing leads there.
        if (sheet < 0 || sheet >= static_cast<int>(sheetPages.size())) continue;
        // The copy the page was drawn from (a page without content is copied here, never written).
        sheets[result.copyForeignObject(sourcePages[index]).getObjGen()] = sheetPages[sheet];
    }
    auto copy = structure::copyCatalogueAndInformation(result, source);
    auto catalogue = copy.getKey("/Catalogue");
    // These entries refer to single pages or their content, which have no counterpart on a sheet.
    for (const char* pageBound : {"/AcroForm", "/PageLabels", "/StructTreeRoot", "/MarkInfo"}) catalogue.removeKey(pageBound);
    structure::installCatalogue(result, copy);
    retargetAll(result, sheets);
    structure::PageSet kept;
    // Only sheets count as pages, so an outline destination that was not retargeted to a sheet
    // reaches Gone and is pruned.
    for (const auto& sheet : sheetPages) kept.insert(sheet.getObjGen());
    const structure::NamedDestinations destinations(result, kept);
    structure::pruneOutline(result, destinations);
}

}  // namespace vellora::engine
