/*
 * Checks that each page tool carries the structure of an eight-page rich document through:
 * outline, named destinations, links, form fields, page labels, document information, catalogue
 * entries and the structure tree. Facts are read with inspectStructure from the original and from
 * each output. Expectation maps the original's facts through the list of original pages an output
 * shows, and expectStructureKept compares the two after qpdf's own checks. Further tests cover an
 * outline entry whose page went, looping outline and field trees, the loaded input staying
 * untouched, four-up sheets, and a merge of three inputs whose names clash.
 */
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "pdf_inspection.hpp"
#include "structure_fixtures.hpp"
#include "vellora/engine/combine/combine_pages.hpp"
#include "vellora/engine/core/document.hpp"
#include "vellora/engine/crop/crop_pdf.hpp"
#include "vellora/engine/delete_pages/delete_pages.hpp"
#include "vellora/engine/deskew/straighten_pdf.hpp"
#include "vellora/engine/merge/merge_documents.hpp"
#include "vellora/engine/page_numbers/page_numbers.hpp"
#include "vellora/engine/pipeline/rect_effect_service.hpp"
#include "vellora/engine/reorder/reorder_pages.hpp"
#include "vellora/engine/split/split_document.hpp"

namespace vellora::engine {
namespace {

using testing::buildRichPdf;
using testing::FieldFact;
using testing::inspectStructure;
using testing::OutlineFact;
using testing::StructureFacts;
using Bytes = std::vector<std::uint8_t>;

// Wraps a fresh copy of the rich document as a SourcePdf over shared bytes; the in-place delete
// and the split cases read this instead of going through Document::load.
std::shared_ptr<SourcePdf> richSource() {
    return SourcePdf::fromBytes("rich.pdf", std::make_shared<const Bytes>(buildRichPdf()));
}

// What the rich document's structure should be in a document holding its pages `shown`
// (the original numbers, in the new order): every reference to a kept page moved with it,
// every one to a page left out gone, the rest as it was.
class Expectation {
public:
    // Holds references, not copies, so original, shown and fieldsTakenOut must outlive the
    // Expectation; expectStructureKept keeps it only for its own comparisons.
    Expectation(const StructureFacts& original, const std::vector<int>& shown, const std::vector<std::string>& fieldsTakenOut)
        : original_(original), shown_(shown), fieldsTakenOut_(fieldsTakenOut) {}

    // The page an original page became, 0 when it was left out.
    int moved(int page) const {
        // Linear search with 1-based results: for shown {8, 7, ..., 1}, page 8 is found at index 0
        // and becomes page 1, and page 1 becomes page 8. A page listed twice maps to its first
        // place.
        const auto at = std::find(shown_.begin(), shown_.end(), page);
        return at == shown_.end() ? 0 : static_cast<int>(at - shown_.begin()) + 1;
    }

    std::vector<std::pair<std::string, int>> outline() const {
        std::vector<std::pair<std::string, int>> entries;
        for (const auto& entry : original_.outline) {
            // An entry with page 0 has no target and stays with 0; an entry whose page was left
            // out is dropped. With pages 2 and 5 deleted (shown {1, 3, 4, 6, 7, 8}), an entry for
            // page 6 is found at index 3 and becomes page 4.
            if (entry.page == 0 || moved(entry.page)) entries.emplace_back(entry.title, entry.page ? moved(entry.page) : 0);
        }
        return entries;
    }

    std::map<std::string, int> destinations() const {
        std::map<std::string, int> kept;
        for (const auto& [name, page] : original_.destinations) {
            // Destinations to pages left out are dropped; std::map keeps the names sorted, as the
            // inspected map is.
            if (moved(page)) kept[name] = moved(page);
        }
        return kept;
    }

    std::vector<std::vector<int>> links() const {
        std::vector<std::vector<int>> links;
        // One target list per output page, in output order, so a reordered document also reorders
        // the lists.
        for (int page : shown_) {
            std::vector<int> targets;
            // shown_ holds 1-based original numbers while the original's links are indexed from 0,
            // hence page - 1.
            for (int target : original_.links[page - 1]) {
                if (moved(target)) targets.push_back(moved(target));
            }
            links.push_back(targets);
        }
        return links;
    }

    std::vector<FieldFact> fields() const {
        std::vector<FieldFact> kept;
        for (const auto& field : original_.fields) {
            // A field is kept only if its page stayed and the tool is not expected to remove it by
            // name, as the redaction case removes Name.
            const bool takenOut = std::find(fieldsTakenOut_.begin(), fieldsTakenOut_.end(), field.name) != fieldsTakenOut_.end();
            if (moved(field.page) && !takenOut) kept.push_back({field.name, moved(field.page)});
        }
        return kept;
    }

    std::vector<std::string> labels() const {
        std::vector<std::string> labels;
        // Labels travel with their pages: reversing the eight pages gives 5, 4, 3, 2, 1, iii, ii,
        // i.
        for (int page : shown_) labels.push_back(original_.labels[page - 1]);
        return labels;
    }

    std::vector<int> structurePages() const {
        std::vector<int> pages;
        for (int page : original_.structurePages) {
            if (moved(page)) pages.push_back(moved(page));
        }
        // Sorted because only which pages the structure tree reaches is compared, not their order;
        // expectStructureKept sorts the found list the same way.
        std::sort(pages.begin(), pages.end());
        return pages;
    }

private:
    // All three members are references, which makes the class unsafe to keep past the call that
    // builds it.
    const StructureFacts& original_;
    const std::vector<int>& shown_;
    const std::vector<std::string>& fieldsTakenOut_;
};

// Keeps only title and page, so the general check ignores depth and open state; the outline test
// below compares full OutlineFact values.
std::vector<std::pair<std::string, int>> outlineOf(const StructureFacts& facts) {
    std::vector<std::pair<std::string, int>> entries;
    for (const auto& entry : facts.outline) entries.emplace_back(entry.title, entry.page);
    return entries;
}

// Checks one output: it must pass qpdf's check and JSON export, then each structure fact must
// match what the original predicts for the pages this output shows.
void expectStructureKept(const StructureFacts& original, const Bytes& output, const std::vector<std::string>& fieldsTakenOut,
                         const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_TRUE(testing::passesQpdfCheck(output));
    EXPECT_TRUE(testing::passesQpdfJson(output));
    const auto facts = inspectStructure(output);
    // Built from the output's own shownPages, so each fact is judged against the pages the output
    // really holds; the caller checks that order against the case separately.
    const Expectation expected(original, facts.shownPages, fieldsTakenOut);
    EXPECT_EQ(outlineOf(facts), expected.outline());
    EXPECT_EQ(facts.destinations, expected.destinations());
    EXPECT_EQ(facts.links, expected.links());
    EXPECT_EQ(facts.fields, expected.fields());
    // The form must exist exactly when at least one field survives, so a tool that takes out every
    // field must also drop the form.
    EXPECT_EQ(facts.hasForm, !expected.fields().empty());
    EXPECT_EQ(facts.labels, expected.labels());
    EXPECT_EQ(facts.information, original.information);
    // These catalogue entries do not belong to any page, so every page tool must carry them over
    // whatever pages it removed.
    for (const char* key : {"/Lang", "/Metadata", "/ViewerPreferences", "/PageMode", "/OCProperties", "/MarkInfo",
                            "/StructTreeRoot", "/Names/EmbeddedFiles"}) {
        EXPECT_TRUE(facts.catalogue.contains(key)) << key;
    }
    // Copied before sorting because facts is const.
    auto structurePages = facts.structurePages;
    std::sort(structurePages.begin(), structurePages.end());
    EXPECT_EQ(structurePages, expected.structurePages());
}

// shown holds one list per output, so the split case has three. run receives the rich bytes, but
// the cases that read richSource ignore them.
struct Case {
    std::string name;
    std::vector<std::vector<int>> shown;  // per output, the original pages it shows
    std::function<std::vector<Bytes>(const Bytes&)> run;
    std::vector<std::string> fieldsTakenOut = {};  // fields the tool itself removes
};

// A white cutout over an area of a page (0-based), its content taken out beneath.
EffectArea cutout(int page, double x, double y, double width, double height) {
    // page is a 0-based index, unlike the 1-based page numbers in the cases' shown lists.
    EffectArea area;
    area.page = page;
    area.x = x;
    area.y = y;
    area.width = width;
    area.height = height;
    area.method = "cutout";
    return area;
}

TEST(DocumentStructure, EveryPageToolKeepsWhatItDoesNotChange) {
    const Bytes rich = buildRichPdf();
    const auto original = inspectStructure(rich);
    // The cases below depend on this fixture: eight pages, eight outline entries, five
    // destinations, three fields, and three roman labels followed by five arabic ones.
    ASSERT_EQ(original.shownPages, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    ASSERT_EQ(original.outline.size(), 8u);
    ASSERT_EQ(original.destinations.size(), 5u);
    ASSERT_EQ(original.fields.size(), 3u);
    ASSERT_EQ(original.labels, (std::vector<std::string>{"i", "ii", "iii", "1", "2", "3", "4", "5"}));

    // deletePages and reorderPages take the pages to keep, 1-based and in output order, so each
    // list equals its case's shown list. straightenPDF takes 0-based page indexes with an angle
    // each, so {1, 1.5} and {6, -2} are pages 2 and 7. splitDocument starts a new output before
    // pages 3 and 6, giving three outputs.
    const std::vector<Case> cases = {
        {"delete pages 2 and 5", {{1, 3, 4, 6, 7, 8}},
         [](const Bytes& pdf) { return std::vector<Bytes>{deletePages(*Document::load(pdf), {1, 3, 4, 6, 7, 8})}; }},
        {"delete from a source read in place", {{2, 3, 4, 5, 6, 7, 8}},
         [](const Bytes&) {
             Bytes out;
             // This overload writes through appendTo into out instead of returning the bytes.
             deletePages(*richSource(), {2, 3, 4, 5, 6, 7, 8}, appendTo(out));
             return std::vector<Bytes>{out};
         }},
        {"reorder backwards", {{8, 7, 6, 5, 4, 3, 2, 1}},
         [](const Bytes& pdf) { return std::vector<Bytes>{reorderPages(*Document::load(pdf), {8, 7, 6, 5, 4, 3, 2, 1})}; }},
        {"straighten pages 2 and 7", {{1, 2, 3, 4, 5, 6, 7, 8}},
         [](const Bytes& pdf) { return std::vector<Bytes>{straightenPDF(*Document::load(pdf), {{1, 1.5}, {6, -2}})}; }},
        {"crop every page", {{1, 2, 3, 4, 5, 6, 7, 8}},
         [](const Bytes& pdf) { return std::vector<Bytes>{cropPDF(*Document::load(pdf), CropBounds{})}; }},
        {"number the pages", {{1, 2, 3, 4, 5, 6, 7, 8}},
         [](const Bytes& pdf) { return std::vector<Bytes>{addPageNumbers(*Document::load(pdf), {})}; }},
        {"split before pages 3 and 6", {{1, 2}, {3, 4, 5}, {6, 7, 8}},
         [](const Bytes&) { return splitDocument(*richSource(), {3, 6}); }},
        // Over the "Name" field on page 2 and the layer's drawing on page 7.
        {"redact two areas", {{1, 2, 3, 4, 5, 6, 7, 8}},
         [](const Bytes& pdf) {
             ProcessPdfOptions options;
             options.redact = true;
             options.scale = 1;
             // cutout(1, ...) lies over the Name field on page 2 and cutout(6, ...) over the layer
             // drawing on page 7; redaction takes Name out, so the case lists it as a field taken
             // out.
             return std::vector<Bytes>{processPDF(pdf, {cutout(1, 70, 398, 232, 24), cutout(6, 70, 498, 104, 54)}, options)};
         },
         {"Name"}},
    };
    // Each output is checked twice: its page order against the case's shown list, then its
    // structure against the original mapped through the pages it actually shows.
    for (const auto& c : cases) {
        const auto outputs = c.run(rich);
        // Stops the whole test when the count differs, since c.shown[index] below would otherwise
        // read past its end.
        ASSERT_EQ(outputs.size(), c.shown.size()) << c.name;
        for (std::size_t index = 0; index < outputs.size(); ++index) {
            EXPECT_EQ(inspectStructure(outputs[index]).shownPages, c.shown[index]) << c.name;
            expectStructureKept(original, outputs[index], c.fieldsTakenOut, c.name + ", output " + std::to_string(index + 1));
        }
    }
}

TEST(DocumentStructure, AnOutlineEntryWhosePageWentGivesItsPlaceToItsChildren) {
    // Keeps every page but 5, which holds Chapter 2.
    const auto facts = inspectStructure(deletePages(*Document::load(buildRichPdf()), {1, 2, 3, 4, 6, 7, 8}));
    // "Chapter 2" (page 5) went; its sections moved up, and the open and closed states stayed.
    const std::vector<OutlineFact> expected = {
        {"Chapter 1", 0, 1, true}, {"Section 1.1", 1, 2, false}, {"Section 1.2", 1, 3, false},
        {"Appendix", 0, 4, false}, {"Note", 1, 6, false},        {"Section 2.1", 0, 5, false},
        {"Section 2.2", 0, 7, false}};
    // OutlineFact holds title, depth, page and open state, so one comparison checks that Section
    // 2.1 and 2.2 moved up to depth 0 (pages 6 and 8 now 5 and 7) and that the open flags stayed.
    EXPECT_EQ(facts.outline, expected);
    // The named destination to the deleted page must go with it.
    EXPECT_FALSE(facts.destinations.contains("chapter2"));
    // Deletes again because the first output was only inspected, not kept.
    EXPECT_TRUE(testing::passesQpdfCheck(deletePages(*Document::load(buildRichPdf()), {1, 2, 3, 4, 6, 7, 8})));
}

// Damaged files can make an outline or a field tree loop; each entry is kept once and the
// tools end.
TEST(DocumentStructure, LoopingOutlinesAndFieldTreesEnd) {
    const Bytes rich = buildRichPdf();
    QPDF qpdf;
    qpdf.processMemoryFile("rich", reinterpret_cast<const char*>(rich.data()), rich.size());
    auto root = qpdf.getRoot();
    auto outlines = root.getKey("/Outlines");
    // The last top-level outline entry's /Next now points back to the first, so walking /Next
    // never reaches an end.
    outlines.getKey("/Last").replaceKey("/Next", outlines.getKey("/First"));
    // A field that is its own kid, above the "Name" widget.
    auto fields = root.getKey("/AcroForm").getKey("/Fields");
    auto name = fields.getArrayItem(0);
    // Group is an indirect object that lists itself as its own kid and Name as the other. It
    // replaces Name in /Fields, and Name's /Parent points to it, which makes Name's full name
    // Group.Name.
    auto group = qpdf.makeIndirectObject(QPDFObjectHandle::parse("<< /T (Group) >>"));
    group.replaceKey("/Kids", QPDFObjectHandle::newArray({group, name}));
    name.replaceKey("/Parent", group);
    fields.setArrayItem(0, group);
    // Written out through qpdf so that the loops are in the bytes Document::load reads.
    QPDFWriter writer(qpdf);
    writer.setOutputMemory();
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    const Bytes looping(buffer->getBuffer(), buffer->getBuffer() + buffer->getSize());

    // Deletes page 5, as in the outline test, so the titles can be compared with that result.
    const Bytes shorter = deletePages(*Document::load(looping), {1, 2, 3, 4, 6, 7, 8});
    EXPECT_TRUE(testing::passesQpdfCheck(shorter));
    const auto facts = inspectStructure(shorter);
    std::vector<std::string> titles;
    for (const auto& entry : facts.outline) titles.push_back(entry.title);
    // Each title appears once, in the same order as without the loop, so following /Next back to
    // the start added no entries.
    EXPECT_EQ(titles, (std::vector<std::string>{"Chapter 1", "Section 1.1", "Section 1.2", "Appendix", "Note",
                                                "Section 2.1", "Section 2.2"}));
    // The looped field keeps its page and is named through its parent; Group appears only as a
    // name part, and the loop adds no second copy.
    EXPECT_EQ(facts.fields, (std::vector<FieldFact>{{"Group.Name", 2}, {"Agree", 3}, {"Colour", 3}}));
}

TEST(DocumentStructure, TheSourceDocumentStaysAsItWas) {
    const auto document = Document::load(buildRichPdf());
    // Serialized before and after both tools run on the same loaded document, so any edit they
    // made to their input would show as different bytes.
    const Bytes before = document->serialize();
    deletePages(*document, {1, 3});
    reorderPages(*document, {2, 1, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(document->serialize(), before);
}

// Four pages to a sheet: every outline entry and destination leads to the sheet that holds
// its page; fields, labels and the structure tree belonged to pages that are now drawings.
TEST(DocumentStructure, CombinedSheetsKeepTheOutlineOnTheSheetsThatHoldItsPages) {
    const Bytes rich = buildRichPdf();
    CombineConfig config;
    config.layoutMode = LayoutMode::FourUp;
    const Bytes sheets = combinePDF(*Document::load(rich), config);
    EXPECT_TRUE(testing::passesQpdfCheck(sheets));
    EXPECT_TRUE(testing::passesQpdfJson(sheets));
    const auto original = inspectStructure(rich);
    const auto facts = inspectStructure(sheets);
    // Four pages per sheet: pages 1 to 4 go on sheet 1 and 5 to 8 on sheet 2; page 6 gives (6 - 1)
    // / 4 + 1 = 2.
    const auto sheetOf = [](int page) { return (page - 1) / 4 + 1; };
    std::vector<OutlineFact> outline;
    // Depth and open state must stay as they were; only the page moves to its sheet.
    for (auto entry : original.outline) outline.push_back({entry.title, entry.depth, sheetOf(entry.page), entry.open});
    EXPECT_EQ(facts.outline, outline);
    std::map<std::string, int> destinations;
    for (const auto& [name, page] : original.destinations) destinations[name] = sheetOf(page);
    EXPECT_EQ(facts.destinations, destinations);
    // Links drawn into a sheet may go, but none that stays leads nowhere.
    for (const auto& links : facts.links) {
        // A target must be a page of the output, from 1 to the number of sheets.
        for (int target : links) EXPECT_TRUE(target >= 1 && target <= static_cast<int>(facts.shownPages.size())) << target;
    }
    EXPECT_EQ(facts.information, original.information);
    // Fields and labels are expected gone, since the pages that carried them are now drawn into
    // sheets.
    EXPECT_TRUE(facts.fields.empty());
    EXPECT_TRUE(facts.labels.empty());
    EXPECT_TRUE(facts.catalogue.contains("/Lang"));
}

// Two copies of the rich document and a form whose only field is also called "Name".
TEST(DocumentStructure, AMergeKeepsEveryInputsStructure) {
    const auto rich = std::make_shared<const Bytes>(buildRichPdf());
    // Both rich inputs share one byte buffer and one name, so names clash in the outline as well
    // as in destinations and fields.
    const Bytes merged = mergeDocuments({SourcePdf::fromBytes("Manual.pdf", rich), SourcePdf::fromBytes("Manual.pdf", rich),
                                         SourcePdf::fromBytes("Form.PDF", std::make_shared<const Bytes>(
                                                                              testing::buildSingleFieldPdf("Name")))});
    EXPECT_TRUE(testing::passesQpdfCheck(merged));
    EXPECT_TRUE(testing::passesQpdfJson(merged));
    const auto original = inspectStructure(*rich);
    const auto facts = inspectStructure(merged);
    // 8 + 8 + 1 pages; the indexing below relies on it.
    ASSERT_EQ(facts.shownPages.size(), 17u);

    // One entry per input, holding that input's outline, every entry leading to its page.
    std::vector<OutlineFact> outline;
    // Each rich copy gets a depth-0 entry titled Manual, after its file name without extension,
    // open and leading to its first page. Its own entries sit one level deeper, with pages shifted
    // by 0 or 8.
    for (int offset : {0, 8}) {
        outline.push_back({"Manual", 0, offset + 1, true});
        for (auto entry : original.outline) outline.push_back({entry.title, entry.depth + 1, entry.page + offset, entry.open});
    }
    // The form has no outline of its own; its entry is closed and leads to page 17.
    outline.push_back({"Form", 0, 17, false});
    EXPECT_EQ(facts.outline, outline);

    // The second input's names are renamed, and its links and outline follow them.
    std::map<std::string, int> destinations;
    // The first copy keeps its names; the second copy's names get -2 and point 8 pages later, so
    // "chapter2" on page 5 also yields "chapter2-2" on page 13.
    for (const auto& [name, page] : original.destinations) {
        destinations[name] = page;
        destinations[name + "-2"] = page + 8;
    }
    EXPECT_EQ(facts.destinations, destinations);
    // links is indexed from 0 by page: the second copy's pages 9 to 16 are indices 8 to 15, and
    // their targets shift by 8.
    for (int page = 0; page < 8; ++page) {
        EXPECT_EQ(facts.links[page], original.links[page]);
        std::vector<int> moved;
        for (int target : original.links[page]) moved.push_back(target + 8);
        EXPECT_EQ(facts.links[page + 8], moved);
    }

    // Three forms become one; no two fields share a name.
    const std::vector<FieldFact> fields = {{"Name", 2},    {"Agree", 3},    {"Colour", 3}, {"Name-2", 10},
                                           {"Agree-2", 11}, {"Colour-2", 11}, {"Name-3", 17}};
    // Clashing names get -2 and -3 in input order: the form's Name is the third Name and lies on
    // page 17.
    EXPECT_EQ(facts.fields, fields);
    EXPECT_TRUE(facts.hasForm);

    // Labels are joined in input order: both copies' eight labels, then 1 for the form's single
    // page.
    std::vector<std::string> labels = original.labels;
    labels.insert(labels.end(), original.labels.begin(), original.labels.end());
    labels.push_back("1");
    EXPECT_EQ(facts.labels, labels);
    EXPECT_EQ(facts.information, original.information);
    EXPECT_TRUE(facts.catalogue.contains("/Lang"));
    EXPECT_TRUE(facts.catalogue.contains("/Names/EmbeddedFiles"));
}

}  // namespace
}  // namespace vellora::engine
