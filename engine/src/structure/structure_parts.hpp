#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

// The pieces of keeping a document's structure, each on the result document once the
// source's catalogue has been copied into it.
namespace vellora::engine::structure {

// The result's pages, by object.
using PageSet = std::set<QPDFObjGen>;

// Where a destination, a link or an outline entry leads.
enum class Reach {
    Nowhere,  // it has no destination (a heading, a web link, ...)
    Page,     // a page of the document (or of another file)
    Gone,     // a page that is not in the document, or a name that is not defined
};

// Named destinations: the catalogue's /Dests dictionary (looked up by name objects) and the
// /Names /Dests tree (by strings).
class NamedDestinations {
public:
    // Reads them from the result's catalogue and removes those that lead to a page not in `pages`.
    NamedDestinations(QPDF& result, const PageSet& pages);

    // Where the destination (an array, a name, a string or a dictionary with /D) leads.
    Reach reach(QPDFObjectHandle destination) const;
    // Where an annotation's or outline entry's /Dest or GoTo action leads.
    Reach reachOf(QPDFObjectHandle item) const;

private:
    const PageSet& pages_;
    std::set<std::string> names_;    // defined by name objects
    std::set<std::string> strings_;  // defined by strings
};

// Calls `visit` once for every entry of the outline `outlines` (the catalogue's /Outlines),
// children after their parent; an entry met again (a loop) or a walk past 100,000 entries ends it.
void forEachOutlineEntry(QPDFObjectHandle outlines, const std::function<void(QPDFObjectHandle)>& visit);

// Removes the outline entries that lead to a page not in the document; their children that
// still lead somewhere take their place. Open and closed state, colours and styles stay.
void pruneOutline(QPDF& result, const NamedDestinations& destinations);

// Removes the links whose destination has gone and points every annotation's /P at its page.
void pruneLinks(QPDF& result, const NamedDestinations& destinations);

// Removes the fields none of whose widgets lies on a page of the document.
void pruneFormFields(QPDF& result);

// Pages of one source, in the order they were appended to the result.
struct SourcePages {
    QPDF* source = nullptr;
    std::vector<int> pages;  // 1-based
};

// The labels the sources' pages showed, as the result's /PageLabels; pages of a source without
// labels are numbered 1, 2, ... as readers number them. Without labels in any source, none.
void keepPageLabels(QPDF& result, const std::vector<SourcePages>& parts);

// The source's catalogue entries (all but its page tree) and document information, copied into
// the result as one dictionary {/Catalogue, /Info}, after the pages, so that every reference to
// a copied page leads to its copy (and one to a page left out is null).
QPDFObjectHandle copyCatalogueAndInformation(QPDF& result, QPDF& source);

// Puts the copied catalogue entries into the result's catalogue and the information in its trailer.
void installCatalogue(QPDF& result, QPDFObjectHandle copy);

// Drops the structure elements of the pages that are not in the document.
void pruneStructureTree(QPDF& result, const PageSet& pages);

}  // namespace vellora::engine::structure
