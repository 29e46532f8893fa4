#pragma once

#include <string>
#include <vector>

#include <qpdf/QPDF.hh>

// The document's own structure (outline, named destinations, links, form fields, page labels,
// document information and the rest of the catalogue) carried into a document built from some
// of its pages, mended where pages went away or moved.
namespace vellora::engine {

// `result` holds, in order, copies of the source's pages `pages` (1-based), appended with
// appendPages. Afterwards `result` has the source's catalogue entries and document information;
// outline entries, named destinations and links that lead to a page left out are removed (an
// outline entry's children that still lead somewhere take its place), form fields without a
// widget on a copied page leave the field tree, and every copied page keeps the label it showed.
void keepDocumentStructure(QPDF& result, QPDF& source, const std::vector<int>& pages);

// `result` holds sheets on which the source's pages are drawn, page `index` (0-based) on sheet
// `sheetOfPage[index]` (0-based). Afterwards the result has the source's document information
// and catalogue entries; outline entries, named destinations and the opening action that led to
// a page lead to its sheet. Form fields, page labels and the structure tree, which belonged to
// pages that are now drawings, are left out.
void keepStructureOnSheets(QPDF& result, QPDF& source, const std::vector<int>& sheetOfPage);

// One document of a merge, whose pages were all appended to the result in order.
struct MergedInput {
    QPDF* source = nullptr;
    std::string title;  // the outline entry that leads to its pages
};

// `result` holds every page of each input, input after input. Afterwards the result has one
// outline entry per input, titled after it, holding that input's outline; every input's named
// destinations (renamed where an earlier input defined the name, with the references to them);
// every input's form fields under one form (a field renamed where an earlier input has one of
// the same name, the resources of all joined); the page labels of every page; and the first
// input's document information and other catalogue entries.
void mergeDocumentStructure(QPDF& result, const std::vector<MergedInput>& inputs);

}  // namespace vellora::engine
