/*
 * Builds damaged PDF files for tests by adding numbered objects to a RawPdf and returning its
 * bytes, several of them after misplaceObjects has made the cross-reference table point wrong. The
 * fixtures share one layout: catalogue 1, page tree 2, pages from 3, the Helvetica font 9, and
 * each page's content stream at its own number plus 10.
 */
#include "damaged_fixtures.hpp"

#include <string>

#include "raw_pdf.hpp"

namespace vellora::engine::testing {

namespace {

// Kept below 13 so that, with four pages, it never clashes with a page (3 to 6) or a content
// stream (13 to 16).
constexpr int kFont = 9;

std::string pageText(int number) { return "BT /F1 24 Tf 40 150 Td (Page " + std::to_string(number) + ") Tj ET"; }

// Pages 3, 4, ... under `parent`, each drawing its own content stream (page number + 10);
// `ownBox` gives each page its media box, else it inherits one.
void addPages(RawPdf& pdf, int count, int parent, bool ownBox = true) {
    pdf.add(kFont, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    for (int index = 0; index < count; ++index) {
        // Index 0 becomes page object 3, with content 13 showing "Page 1"; four pages use objects
        // 3 to 6 and 13 to 16.
        const int number = 3 + index;
        pdf.add(number, "<< /Type /Page /Parent " + ref(parent) + (ownBox ? " /MediaBox [0 0 300 300]" : "") +
                            " /Resources << /Font << /F1 " + ref(kFont) + " >> >> /Contents " + ref(number + 10) +
                            " >>");
        pdf.addStream(number + 10, "", pageText(index + 1));
    }
}

// The kids string is written as given while /Count stays 4, so callers can list the pages wrongly
// or not at all.
RawPdf fourPagesUnder(const std::string& kids, bool ownBox = true) {
    RawPdf pdf;
    pdf.add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.add(2, "<< /Type /Pages /Kids [" + kids + "] /Count 4 >>");
    addPages(pdf, 4, 2, ownBox);
    return pdf;
}

}  // namespace

std::vector<std::uint8_t> pagesEntryNamingThePage() {
    RawPdf pdf;
    pdf.add(1, "<< /Type /Catalog /Pages 3 0 R >>");
    pdf.add(kFont, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    // The catalogue points straight at this page, which has no /Parent, and no object 2 exists.
    pdf.add(3, "<< /Type /Page /MediaBox [0 0 300 300] /Resources << /Font << /F1 9 0 R >> >> /Contents 13 0 R >>");
    pdf.addStream(13, "", pageText(1));
    pdf.misplaceObjects();
    return pdf.bytes();
}

std::vector<std::uint8_t> treeListingItself() {
    // The tree names itself, 2 0 R, between the second and the third page.
    return fourPagesUnder("3 0 R 4 0 R 2 0 R 5 0 R 6 0 R").bytes();
}

std::vector<std::uint8_t> rootOnlyInAnEarlierTrailer() {
    RawPdf pdf = fourPagesUnder("3 0 R 4 0 R 5 0 R 6 0 R", false);
    pdf.add(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R 6 0 R] /Count 4 /MediaBox [0 0 200 300] >>");
    // Object 8 is a bare integer and the current trailer's /Root names it, so only the earlier
    // trailer leads to the catalogue.
    pdf.add(8, "42");
    pdf.setRoot("8 0 R");
    pdf.addEarlierTrailer("/Size 17 /Root 1 0 R");
    pdf.misplaceObjects();
    return pdf.bytes();
}

std::vector<std::uint8_t> noPageAnywhere() {
    RawPdf pdf = fourPagesUnder("");
    // Object 2 is added again without /Kids; pages 3 to 6 still name it as /Parent, but nothing
    // leads down to them.
    pdf.add(2, "<< /Type /Pages /Count 4 >>");
    pdf.misplaceObjects();
    return pdf.bytes();
}

std::vector<std::uint8_t> annotatedWithPopups() {
    RawPdf pdf;
    pdf.add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.add(kFont, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    pdf.add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Resources << /Font << /F1 9 0 R >> >> "
               "/Contents 13 0 R /Annots [<< /Type /Annot /Subtype /Text /Rect [10 10 30 30] /Contents (Note) "
               "/P 3 0 R /Popup 22 0 R >> 22 0 R 23 0 R 24 0 R] >>");
    pdf.addStream(13, "", pageText(1));
    pdf.add(22, "<< /Type /Annot /Subtype /Popup /Rect [40 10 140 60] /P 3 0 R >>");
    // The highlight shares popup 22 with the note, and its /IRT names object 24.
    pdf.add(23, "<< /Type /Annot /Subtype /Highlight /Rect [40 140 150 175] /QuadPoints [40 175 150 175 40 140 150 "
                "140] /C [1 1 0] /P 3 0 R /IRT 24 0 R /Popup 22 0 R >>");
    pdf.add(24, "<< /Type /Annot /Subtype /FreeText /Rect [40 200 250 230] /Contents (Free text) /DA (/Helv 12 Tf 0 g) "
                "/P 3 0 R >>");
    return pdf.bytes();
}

}  // namespace vellora::engine::testing
