#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

// A document rich in structure of its own, and what a document's structure holds, read back
// with QPDF. Pages are known by the text they show ("Rich page <n>"), so a page can be followed
// wherever a tool moves it.
namespace vellora::engine::testing {

// 8 pages showing "Rich page 1" to "Rich page 8", with:
// - a nested outline: "Chapter 1" (open; page 1) > "Section 1.1" (page 2), "Section 1.2" (page 3,
//   red, bold); "Appendix" (page 4) > "Note" (page 7); "Chapter 2" (closed; the named
//   destination "chapter2", page 5) > "Section 2.1" (a GoTo action, page 6), "Section 2.2"
//   (page 8);
// - named destinations "intro" (1), "page3" (3), "chapter2" (5), "last" (8) in the name tree
//   and /Old (2) in the catalogue's /Dests;
// - links: on page 1 to pages 5 (an array), 3 (the name "page3"), 8 (a GoTo to "last"); on page
//   4 to /Old; on page 6 to page 1;
// - a form: text field "Name" on page 2, check box "Agree" and choice "Colour" on page 3, /DR
//   with Helvetica, /DA, /NeedAppearances;
// - page labels i, ii, iii, then 1 to 5;
// - document information, XMP metadata, /Lang, /ViewerPreferences, /PageMode, an embedded
//   file, an optional-content layer drawn on page 7, and a structure tree of one paragraph
//   per page.
std::vector<std::uint8_t> buildRichPdf();

// A one-page document whose form has a text field `fieldName` and its own /DR font /Cour.
std::vector<std::uint8_t> buildSingleFieldPdf(const std::string& fieldName);

struct OutlineFact {
    std::string title;
    int depth = 0;      // 0 at the top
    int page = 0;       // 1-based page of the document it leads to, 0 for none, -1 for a lost one
    bool open = false;  // children shown (a positive /Count)
    bool operator==(const OutlineFact&) const = default;
};

struct FieldFact {
    std::string name;  // the full name, parts joined with '.'
    int page = 0;      // the page of its first widget, -1 when it has none on a page
    bool operator==(const FieldFact&) const = default;
};

struct StructureFacts {
    std::vector<int> shownPages;                  // per page, the n of "Rich page <n>" (0 if none)
    std::vector<OutlineFact> outline;             // depth first
    std::map<std::string, int> destinations;      // name -> page (-1 lost), both kinds
    std::vector<std::vector<int>> links;          // per page, the pages its links lead to (-1 lost)
    std::vector<FieldFact> fields;                // depth first
    bool hasForm = false;                         // /AcroForm with /DR and /DA
    std::vector<std::string> labels;              // per page, the label shown (empty without labels)
    std::map<std::string, std::string> information;  // /Info's text entries, without /ModDate
    std::set<std::string> catalogue;              // the catalogue's keys, and "/Names/<tree>" for each name tree
    std::vector<int> structurePages;              // per marked paragraph, the page it lies on (-1 lost)
    bool operator==(const StructureFacts&) const = default;
};

StructureFacts inspectStructure(const std::vector<std::uint8_t>& pdf);

}  // namespace vellora::engine::testing
