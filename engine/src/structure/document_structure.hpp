#pragma once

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

}  // namespace vellora::engine
