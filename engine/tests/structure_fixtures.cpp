/*
 * Builds QPDF fixture documents full of document-level structure, and reads any PDF back into
 * plain StructureFacts. buildRichPdf starts from an empty PDF and adds eight pages. The add
 * helpers then hang outline, named destinations, links, form, structure tree and catalogue entries
 * on those page handles, and written() serialises the result to memory. inspectStructure parses
 * the bytes, and Reader numbers pages 1-based by object id. Named destinations must be read first,
 * since page, link and outline lookups resolve names through them. Page, link, outline, field,
 * label, information, catalogue and structure-tree facts are then collected, with each page known
 * by its "Rich page <n>" text.
 */
#include "structure_fixtures.hpp"

#include <functional>
#include <regex>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageLabelDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

namespace vellora::engine::testing {

namespace {

using Handle = QPDFObjectHandle;

Handle name(const std::string& text) { return Handle::newName(text); }
Handle text(const std::string& value) { return Handle::newUnicodeString(value); }
// An explicit destination showing the whole page: [page /Fit].
Handle fit(Handle page) { return Handle::newArray({page, name("/Fit")}); }

// Writes the whole document to a memory buffer and copies its bytes out.
std::vector<std::uint8_t> written(QPDF& qpdf) {
    QPDFWriter writer(qpdf);
    writer.setOutputMemory();
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    return {buffer->getBuffer(), buffer->getBuffer() + buffer->getSize()};
}

// Each page's text sits in a marked-content sequence with MCID 0, and /StructParents is set to
// number - 1; both keys are matched by the paragraphs and parent tree in addStructureTree. Only
// page 7 draws inside /OC /L1, whose /Properties entry maps to the layer. The returned handles are
// re-read from the page tree, so they are the indirect page objects the other helpers point at.
std::vector<Handle> addRichPages(QPDF& qpdf, Handle font, Handle layer) {
    QPDFPageDocumentHelper helper(qpdf);
    for (int number = 1; number <= 8; ++number) {
        std::string content = "/P <</MCID 0>> BDC BT /F1 24 Tf 72 700 Td (Rich page " + std::to_string(number) +
                              ") Tj ET EMC\n";
        auto page = Handle::parse("<< /Type /Page /MediaBox [0 0 612 792] /Resources << /Font << >> >> >>");
        page.getKey("/Resources").getKey("/Font").replaceKey("/F1", font);
        if (number == 7) {
            content += "/OC /L1 BDC 0 0 1 rg 72 500 100 50 re f EMC\n";
            page.getKey("/Resources").replaceKey("/Properties", Handle::newDictionary({{"/L1", layer}}));
        }
        page.replaceKey("/Contents", qpdf.newStream(content));
        page.replaceKey("/StructParents", Handle::newInteger(number - 1));
        helper.addPage(QPDFPageObjectHelper(qpdf.makeIndirectObject(page)), false);
    }
    std::vector<Handle> pages;
    for (auto& page : helper.getAllPages()) pages.push_back(page.getObjectHandle());
    return pages;
}

// The annotation is made indirect before anything else, so /P and /Annots refer to one shared
// object. /Annots is created on first use, and later calls append in order.
void addAnnotation(QPDF& qpdf, Handle page, Handle annotation) {
    annotation = qpdf.makeIndirectObject(annotation);
    annotation.replaceKey("/P", page);
    if (!page.getKey("/Annots").isArray()) page.replaceKey("/Annots", Handle::newArray());
    page.getKey("/Annots").appendItem(annotation);
}

// The destination text is spliced into the dictionary as written. An empty string gives a link
// with no target, which the caller fills in.
Handle link(const std::string& destination) {
    return Handle::parse("<< /Type /Annot /Subtype /Link /Rect [72 72 144 144] /Border [0 0 0] " + destination + " >>");
}

// Links each outline item to the next and to `parent`; returns the items shown under it when open.
void chain(Handle parent, std::vector<Handle> items, int count) {
    parent.replaceKey("/First", items.front());
    parent.replaceKey("/Last", items.back());
    // /Count is stored as given: positive means open with that many visible descendants, negative
    // means closed.
    parent.replaceKey("/Count", Handle::newInteger(count));
    // The items become a doubly linked sibling list: the first has no /Prev, the last no /Next,
    // and each points back to the parent.
    for (std::size_t index = 0; index < items.size(); ++index) {
        items[index].replaceKey("/Parent", parent);
        if (index > 0) items[index].replaceKey("/Prev", items[index - 1]);
        if (index + 1 < items.size()) items[index].replaceKey("/Next", items[index + 1]);
    }
}

// key is "/Dest" for a destination or "/A" for an action, and the value is stored unchanged.
Handle outlineItem(QPDF& qpdf, const std::string& title, const std::string& key, Handle destination) {
    return qpdf.makeIndirectObject(Handle::newDictionary({{"/Title", text(title)}, {key, destination}}));
}

// pages is 0-based, so pages[6] is page 7. The root /Count of 5 is the three top items plus the
// two children of the open Chapter 1. Appendix (-1) and Chapter 2 (-2) are closed with one and two
// children. Chapter 2 names "chapter2", which only the name tree resolves, and Section 2.1 reaches
// page 6 through a GoTo action.
void addOutline(QPDF& qpdf, std::vector<Handle> pages) {
    auto chapter1 = outlineItem(qpdf, "Chapter 1", "/Dest", fit(pages[0]));
    auto section11 = outlineItem(qpdf, "Section 1.1", "/Dest", fit(pages[1]));
    auto section12 = outlineItem(qpdf, "Section 1.2", "/Dest", fit(pages[2]));
    section12.replaceKey("/C", Handle::parse("[1 0 0]"));
    section12.replaceKey("/F", Handle::newInteger(2));
    auto appendix = outlineItem(qpdf, "Appendix", "/Dest", fit(pages[3]));
    auto note = outlineItem(qpdf, "Note", "/Dest", fit(pages[6]));
    auto chapter2 = outlineItem(qpdf, "Chapter 2", "/Dest", Handle::newString("chapter2"));
    auto section21 = outlineItem(qpdf, "Section 2.1", "/A",
                                 Handle::newDictionary({{"/S", name("/GoTo")}, {"/D", fit(pages[5])}}));
    auto section22 = outlineItem(qpdf, "Section 2.2", "/Dest", fit(pages[7]));
    chain(chapter1, {section11, section12}, 2);
    chain(appendix, {note}, -1);
    chain(chapter2, {section21, section22}, -2);
    auto outlines = qpdf.makeIndirectObject(Handle::parse("<< /Type /Outlines >>"));
    chain(outlines, {chapter1, appendix, chapter2}, 5);
    qpdf.getRoot().replaceKey("/Outlines", outlines);
}

// Each widget is also its field (field and widget keys in one dictionary). /Fields is filled with
// every annotation found on pages 2 and 3, so those pages must carry nothing but widgets; the
// links go on pages 1, 4 and 6. No appearance streams are written, and /NeedAppearances asks a
// viewer to build them.
void addForm(QPDF& qpdf, std::vector<Handle> pages, Handle font) {
    auto nameField = Handle::parse(
        "<< /Type /Annot /Subtype /Widget /FT /Tx /T (Name) /V (Ada) /Rect [72 400 300 420] /F 4 >>");
    auto agree = Handle::parse(
        "<< /Type /Annot /Subtype /Widget /FT /Btn /T (Agree) /V /Off /AS /Off /Rect [72 400 90 418] /F 4 >>");
    auto colour = Handle::parse(
        "<< /Type /Annot /Subtype /Widget /FT /Ch /Ff 131072 /T (Colour) /Opt [(Red) (Blue)] /V (Red) "
        "/Rect [72 300 200 320] /F 4 >>");
    addAnnotation(qpdf, pages[1], nameField);
    addAnnotation(qpdf, pages[2], agree);
    addAnnotation(qpdf, pages[2], colour);
    auto fields = Handle::newArray();
    for (int page : {1, 2}) {
        for (auto widget : pages[page].getKey("/Annots").aitems()) fields.appendItem(widget);
    }
    auto form = Handle::newDictionary({{"/Fields", fields},
                                       {"/DA", Handle::newString("/Helv 0 Tf 0 g")},
                                       {"/NeedAppearances", Handle::newBool(true)}});
    form.replaceKey("/DR", Handle::newDictionary({{"/Font", Handle::newDictionary({{"/Helv", font}})}}));
    qpdf.getRoot().replaceKey("/AcroForm", form);
}

// The name tree's /Names is a flat array of key and destination pairs, keys in sorted order. The
// "intro" destination is parsed with 0 in the page slot, which is then replaced by pages[0],
// because a parsed string cannot name an existing handle. The catalogue's own /Dests holds /Old,
// leading to page 2. The five links cover each form of target: an explicit array, a name string, a
// GoTo naming "last", the name /Old, and a GoTo with an array.
void addDestinationsAndLinks(QPDF& qpdf, std::vector<Handle> pages) {
    auto tree = Handle::newArray({Handle::newString("chapter2"), fit(pages[4]), Handle::newString("intro"),
                                  Handle::parse("[0 /XYZ 0 792 0]"), Handle::newString("last"), fit(pages[7]),
                                  Handle::newString("page3"), fit(pages[2])});
    tree.getArrayItem(3).setArrayItem(0, pages[0]);
    auto names = Handle::newDictionary();
    names.replaceKey("/Dests", qpdf.makeIndirectObject(Handle::newDictionary({{"/Names", tree}})));
    auto file = qpdf.newStream("notes kept beside the document\n");
    file.getDict().replaceKey("/Type", name("/EmbeddedFile"));
    auto specification = qpdf.makeIndirectObject(Handle::newDictionary(
        {{"/Type", name("/Filespec")}, {"/F", Handle::newString("notes.txt")}, {"/EF", Handle::newDictionary({{"/F", file}})}}));
    names.replaceKey("/EmbeddedFiles",
                     Handle::newDictionary({{"/Names", Handle::newArray({Handle::newString("notes.txt"), specification})}}));
    qpdf.getRoot().replaceKey("/Names", names);
    qpdf.getRoot().replaceKey("/Dests", qpdf.makeIndirectObject(Handle::newDictionary({{"/Old", fit(pages[1])}})));

    auto toPage5 = link("");
    toPage5.replaceKey("/Dest", fit(pages[4]));
    addAnnotation(qpdf, pages[0], toPage5);
    addAnnotation(qpdf, pages[0], link("/Dest (page3)"));
    addAnnotation(qpdf, pages[0], link("/A << /S /GoTo /D (last) >>"));
    addAnnotation(qpdf, pages[3], link("/Dest /Old"));
    auto toPage1 = link("");
    toPage1.replaceKey("/A", Handle::newDictionary({{"/S", name("/GoTo")}, {"/D", fit(pages[0])}}));
    addAnnotation(qpdf, pages[5], toPage1);
}

// One /P paragraph per page, whose /K 0 is the MCID in the page content and whose /Pg is the page.
// /Nums pairs each index, which equals that page's /StructParents, with an array holding its
// paragraph. /ParentTreeNextKey is one past the last key, here the page count.
void addStructureTree(QPDF& qpdf, std::vector<Handle> pages) {
    auto root = qpdf.makeIndirectObject(Handle::parse("<< /Type /StructTreeRoot >>"));
    auto document = qpdf.makeIndirectObject(Handle::parse("<< /Type /StructElem /S /Document >>"));
    document.replaceKey("/P", root);
    auto paragraphs = Handle::newArray();
    auto parents = Handle::newArray();
    for (std::size_t index = 0; index < pages.size(); ++index) {
        auto paragraph = qpdf.makeIndirectObject(Handle::parse("<< /Type /StructElem /S /P /K 0 >>"));
        paragraph.replaceKey("/P", document);
        paragraph.replaceKey("/Pg", pages[index]);
        paragraphs.appendItem(paragraph);
        parents.appendItem(Handle::newInteger(static_cast<long long>(index)));
        parents.appendItem(Handle::newArray({paragraph}));
    }
    document.replaceKey("/K", paragraphs);
    root.replaceKey("/K", Handle::newArray({document}));
    root.replaceKey("/ParentTree", qpdf.makeIndirectObject(Handle::newDictionary({{"/Nums", parents}})));
    root.replaceKey("/ParentTreeNextKey", Handle::newInteger(static_cast<long long>(pages.size())));
    qpdf.getRoot().replaceKey("/StructTreeRoot", root);
    qpdf.getRoot().replaceKey("/MarkInfo", Handle::parse("<< /Marked true >>"));
}

// /PageLabels: from index 0 lower-case roman, from index 3 decimal restarting at 1, so eight pages
// read i, ii, iii, 1 to 5. The layer is listed in /OCGs and switched on in the default
// configuration /D. The information dictionary goes into the trailer's /Info, not the catalogue.
void addDocumentEntries(QPDF& qpdf, Handle layer) {
    auto root = qpdf.getRoot();
    root.replaceKey("/PageLabels", Handle::parse("<< /Nums [0 << /S /r >> 3 << /S /D >>] >>"));
    root.replaceKey("/Lang", Handle::newString("en-GB"));
    root.replaceKey("/PageMode", name("/UseOutlines"));
    root.replaceKey("/ViewerPreferences", Handle::parse("<< /DisplayDocTitle true >>"));
    auto properties = Handle::newDictionary({{"/OCGs", Handle::newArray({layer})}});
    properties.replaceKey("/D", Handle::newDictionary({{"/ON", Handle::newArray({layer})}}));
    root.replaceKey("/OCProperties", properties);
    auto metadata = qpdf.newStream(
        "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
        "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'/></x:xmpmeta><?xpacket end='w'?>");
    metadata.getDict().replaceKey("/Type", name("/Metadata"));
    metadata.getDict().replaceKey("/Subtype", name("/XML"));
    root.replaceKey("/Metadata", metadata);
    auto information = Handle::newDictionary();
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"/Title", "A rich manual"}, {"/Author", "Ada Writer"}, {"/Subject", "Structure"}, {"/Keywords", "outline, form"},
             {"/Creator", "Writer 7"}, {"/Producer", "Press 2"}, {"/CreationDate", "D:20240102030405Z"},
             {"/ModDate", "D:20240102030405Z"}}) {
        information.replaceKey(key, Handle::newString(value));
    }
    qpdf.getTrailer().replaceKey("/Info", qpdf.makeIndirectObject(information));
}

// Reading back.

using PageIndex = std::map<QPDFObjGen, int>;

// Greedy subtraction over values from largest to smallest, e.g. 14 takes "x" and leaves 4, which
// takes "iv", giving "xiv". Zero or a negative number gives "".
std::string romanOf(long long number) {
    static const std::vector<std::pair<int, const char*>> numerals = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"},
        {50, "l"},   {40, "xl"},  {10, "x"},  {9, "ix"},   {5, "v"},   {4, "iv"}, {1, "i"}};
    std::string roman;
    for (const auto& [value, numeral] : numerals) {
        for (; number >= value; number -= value) roman += numeral;
    }
    return roman;
}

// Text of one label dictionary: the /P prefix, then the number in /St (1 when absent) in its
// style. Decimal and lower roman are written out, any other style shows "?", and a missing style
// leaves only the prefix.
std::string labelText(Handle label) {
    if (!label.isDictionary()) return "";
    std::string shown = label.getKey("/P").isString() ? label.getKey("/P").getUTF8Value() : "";
    const long long start = label.getKey("/St").isInteger() ? label.getKey("/St").getIntValue() : 1;
    auto style = label.getKey("/S");
    if (!style.isName()) return shown;
    if (style.getName() == "/D") return shown + std::to_string(start);
    if (style.getName() == "/r") return shown + romanOf(start);
    return shown + "?";
}

// Maps each page object's id to its 1-based position in the page tree, and resolves destinations,
// links and outline items to those numbers.
class Reader {
public:
    explicit Reader(QPDF& qpdf) : qpdf_(qpdf) {
        int number = 0;
        for (auto& page : qpdf.getAllPages()) index_[page.getObjGen()] = ++number;
    }

    // -1 marks a page that is lost: not a dictionary, or not a page of this document.
    int pageOf(Handle page) const {
        if (!page.isDictionary()) return -1;
        const auto found = index_.find(page.getObjGen());
        return found == index_.end() ? -1 : found->second;
    }

    // Returns a page number, -1 when the target is lost, or 0 when there is no destination. A
    // dictionary is unwrapped through /D, and an array's first item is the page. A name loses its
    // leading slash to match the keys readDestinations stores, e.g. /Old looks up "Old". Named
    // lookups only succeed after readDestinations has run.
    int destinationPage(Handle destination) const {
        if (destination.isDictionary()) destination = destination.getKey("/D");
        if (destination.isArray()) return destination.getArrayNItems() ? pageOf(destination.getArrayItem(0)) : -1;
        std::string key = destination.isName() ? destination.getName().substr(1)
                          : destination.isString() ? destination.getUTF8Value()
                                                   : "";
        if (key.empty()) return 0;
        const auto found = destinations.find(key);
        return found == destinations.end() ? -1 : found->second;
    }

    // /Dest wins over /A. A GoTo whose target is missing gives -1, not 0, since it points
    // somewhere that no longer exists. Any other action, or none, gives 0.
    int itemPage(Handle item) const {
        if (item.hasKey("/Dest")) return destinationPage(item.getKey("/Dest"));
        auto action = item.getKey("/A");
        if (action.isDictionary() && action.getKey("/S").isName() && action.getKey("/S").getName() == "/GoTo") {
            const int page = destinationPage(action.getKey("/D"));
            return page == 0 ? -1 : page;
        }
        return 0;
    }

    // Catalogue /Dests entries are stored first and the name tree second, so a name in both ends
    // up with the tree's page. The tree is walked through /Kids, and each leaf's /Names array is
    // read as key and value pairs; a trailing unpaired key is skipped.
    void readDestinations() {
        auto root = qpdf_.getRoot();
        auto dests = root.getKey("/Dests");
        if (dests.isDictionary()) {
            for (const auto& key : dests.getKeys()) destinations[key.substr(1)] = destinationPage(dests.getKey(key));
        }
        auto names = root.getKey("/Names");
        if (!names.isDictionary()) return;
        std::function<void(Handle)> walk = [&](Handle node) {
            auto entries = node.getKey("/Names");
            if (entries.isArray()) {
                for (int index = 0; index + 1 < entries.getArrayNItems(); index += 2) {
                    destinations[entries.getArrayItem(index).getUTF8Value()] = destinationPage(entries.getArrayItem(index + 1));
                }
            }
            auto kids = node.getKey("/Kids");
            if (kids.isArray()) {
                for (auto kid : kids.aitems()) walk(kid);
            }
        };
        if (names.getKey("/Dests").isDictionary()) walk(names.getKey("/Dests"));
    }

    // Depth-first and pre-order: each item is recorded before its children (/First at depth + 1),
    // then /Next moves along the siblings. At most 1000 siblings per level are read, so a /Next
    // cycle ends. An item is open only when /Count is positive.
    void readOutline(Handle item, int depth, std::vector<OutlineFact>& facts) const {
        for (int guard = 0; item.isDictionary() && guard < 1000; item = item.getKey("/Next"), ++guard) {
            auto count = item.getKey("/Count");
            facts.push_back({item.getKey("/Title").getUTF8Value(), depth, itemPage(item),
                             count.isInteger() && count.getIntValue() > 0});
            readOutline(item.getKey("/First"), depth + 1, facts);
        }
    }

    // A node with /T extends the parent name with '.', e.g. "A" and "B" give "A.B". A node without
    // /T keeps the parent's name. Kids carrying /T are fields and are descended into. Otherwise
    // the first kid, or the node itself when field and widget are merged, is looked up in
    // widgetPages, and -1 means it sits on no page.
    void readFields(Handle node, const std::string& parent, std::vector<FieldFact>& facts, const PageIndex& widgetPages) const {
        const std::string full = node.getKey("/T").isString()
                                     ? (parent.empty() ? "" : parent + ".") + node.getKey("/T").getUTF8Value()
                                     : parent;
        auto kids = node.getKey("/Kids");
        bool hasFieldKids = false;
        if (kids.isArray()) {
            for (auto kid : kids.aitems()) hasFieldKids |= kid.getKey("/T").isString();
        }
        if (hasFieldKids) {
            for (auto kid : kids.aitems()) readFields(kid, full, facts, widgetPages);
            return;
        }
        auto widget = kids.isArray() && kids.getArrayNItems() > 0 ? kids.getArrayItem(0) : node;
        const auto page = widgetPages.find(widget.getObjGen());
        facts.push_back({full, page == widgetPages.end() ? -1 : page->second});
    }

    // Name (without any leading slash) to page, filled by readDestinations and copied out by
    // inspectStructure.
    std::map<std::string, int> destinations;

private:
    // Held by reference: a Reader must not outlive the QPDF it reads.
    QPDF& qpdf_;
    // Built once in the constructor, so pages added afterwards are not numbered.
    PageIndex index_;
};

}  // namespace

// The font and the layer are shared indirect objects: the font serves both the page resources and
// the form's /DR, and the layer serves both the page 7 content and /OCProperties.
std::vector<std::uint8_t> buildRichPdf() {
    QPDF qpdf;
    qpdf.emptyPDF();
    auto font = qpdf.makeIndirectObject(Handle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
    auto layer = qpdf.makeIndirectObject(Handle::parse("<< /Type /OCG /Name (Layer) >>"));
    const auto pages = addRichPages(qpdf, font, layer);
    addOutline(qpdf, pages);
    addDestinationsAndLinks(qpdf, pages);
    addForm(qpdf, pages, font);
    addStructureTree(qpdf, pages);
    addDocumentEntries(qpdf, layer);
    return written(qpdf);
}

// After addAnnotation, /Annots holds the indirect widget, and that same object becomes the only
// entry in /Fields. /DA names /Cour, which the /DR font dictionary defines.
std::vector<std::uint8_t> buildSingleFieldPdf(const std::string& fieldName) {
    QPDF qpdf;
    qpdf.emptyPDF();
    auto font = qpdf.makeIndirectObject(Handle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>"));
    auto page = Handle::parse("<< /Type /Page /MediaBox [0 0 612 792] /Resources << /Font << >> >> >>");
    page.getKey("/Resources").getKey("/Font").replaceKey("/F1", font);
    page.replaceKey("/Contents", qpdf.newStream("BT /F1 24 Tf 72 700 Td (Single field) Tj ET"));
    QPDFPageDocumentHelper(qpdf).addPage(QPDFPageObjectHelper(qpdf.makeIndirectObject(page)), false);
    auto pageObject = qpdf.getAllPages().front();
    auto widget = Handle::parse("<< /Type /Annot /Subtype /Widget /FT /Tx /V (Grace) /Rect [72 400 300 420] /F 4 >>");
    widget.replaceKey("/T", Handle::newString(fieldName));
    addAnnotation(qpdf, pageObject, widget);
    auto form = Handle::newDictionary({{"/Fields", Handle::newArray({pageObject.getKey("/Annots").getArrayItem(0)})},
                                       {"/DA", Handle::newString("/Cour 0 Tf 0 g")}});
    form.replaceKey("/DR", Handle::newDictionary({{"/Font", Handle::newDictionary({{"/Cour", font}})}}));
    qpdf.getRoot().replaceKey("/AcroForm", form);
    return written(qpdf);
}

// readDestinations must run before the page loop, because link lookups go through itemPage and
// resolve names from its map.
StructureFacts inspectStructure(const std::vector<std::uint8_t>& pdf) {
    QPDF qpdf;
    qpdf.processMemoryFile("pdf", reinterpret_cast<const char*>(pdf.data()), pdf.size());
    StructureFacts facts;
    Reader reader(qpdf);
    reader.readDestinations();
    facts.destinations = reader.destinations;
    auto root = qpdf.getRoot();

    // Only the first match counts, and a page without the text is recorded as 0.
    static const std::regex shown(R"(Rich page (\d+))");
    PageIndex widgetPages;
    int number = 0;
    // number counts 1-based pages, and after the loop it equals the page count used for labels.
    for (auto& page : QPDFPageDocumentHelper(qpdf).getAllPages()) {
        ++number;
        std::string content;
        for (auto& stream : page.getPageContents()) {
            const auto data = stream.getStreamData();
            content.append(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
        }
        // Tools that turn or place a page draw its content from a form.
        for (auto& [key, form] : page.getFormXObjects()) {
            const auto data = form.getStreamData();
            content.append(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
        }
        std::smatch match;
        facts.shownPages.push_back(std::regex_search(content, match, shown) ? std::stoi(match[1]) : 0);
        std::vector<int> links;
        auto annotations = page.getObjectHandle().getKey("/Annots");
        if (annotations.isArray()) {
            for (auto annotation : annotations.aitems()) {
                if (annotation.getKey("/Subtype").isName() && annotation.getKey("/Subtype").getName() == "/Link") {
                    links.push_back(reader.itemPage(annotation));
                }
                // Every annotation is recorded, not only widgets, so readFields can find the page
                // of any widget listed in /Fields.
                widgetPages[annotation.getObjGen()] = number;
            }
        }
        facts.links.push_back(links);
    }

    auto outlines = root.getKey("/Outlines");
    if (outlines.isDictionary()) reader.readOutline(outlines.getKey("/First"), 0, facts.outline);

    auto form = root.getKey("/AcroForm");
    if (form.isDictionary()) {
        // The form counts only with both a /DR dictionary and a /DA string. Fields are still read
        // when either is missing.
        facts.hasForm = form.getKey("/DR").isDictionary() && form.getKey("/DA").isString();
        if (form.getKey("/Fields").isArray()) {
            for (auto field : form.getKey("/Fields").aitems()) reader.readFields(field, "", facts.fields, widgetPages);
        }
    }

    // Without /PageLabels the labels stay empty. With them, each 0-based page index is passed in,
    // and the helper's dictionary for that page carries its own number in /St.
    QPDFPageLabelDocumentHelper labels(qpdf);
    if (labels.hasPageLabels()) {
        for (int page = 0; page < number; ++page) facts.labels.push_back(labelText(labels.getLabelForPage(page)));
    }

    auto information = qpdf.getTrailer().getKey("/Info");
    if (information.isDictionary()) {
        for (const auto& key : information.getKeys()) {
            // /ModDate is skipped, and only string values are kept.
            if (key != "/ModDate" && information.getKey(key).isString()) {
                facts.information[key] = information.getKey(key).getUTF8Value();
            }
        }
    }
    // Catalogue keys as they stand, plus one entry per name tree such as "/Names/Dests" or
    // "/Names/EmbeddedFiles".
    for (const auto& key : root.getKeys()) facts.catalogue.insert(key);
    if (root.getKey("/Names").isDictionary()) {
        for (const auto& key : root.getKey("/Names").getKeys()) facts.catalogue.insert("/Names" + key);
    }

    // /K may be an array, a single dictionary or a bare MCID, so anything that is not an array is
    // wrapped in one. Integer kids are skipped. /P elements are recorded in pre-order with their
    // /Pg page, and nesting deeper than 64 is cut off.
    std::function<void(Handle, int)> walk = [&](Handle element, int depth) {
        if (depth > 64) return;
        auto kids = element.getKey("/K");
        auto list = kids.isArray() ? kids : Handle::newArray({kids});
        for (auto kid : list.aitems()) {
            if (!kid.isDictionary()) continue;
            if (kid.getKey("/S").isName() && kid.getKey("/S").getName() == "/P") {
                facts.structurePages.push_back(reader.pageOf(kid.getKey("/Pg")));
            }
            walk(kid, depth + 1);
        }
    };
    auto tree = root.getKey("/StructTreeRoot");
    if (tree.isDictionary()) walk(tree, 0);
    return facts;
}

}  // namespace vellora::engine::testing
