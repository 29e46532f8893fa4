/*
 * Tests pixel comparison of rasters and page-by-page visual comparison of PDFs. comparePixels is
 * checked on small hand-made rasters for the colour tolerance, the allowance for edges shifted by
 * a pixel, rasters of different sizes, and the marks it records. compareVisually is checked on
 * PDFs built with buildPdf: a rewrite with different bytes must report no pages, a one-word change
 * must report only its page and mark pixels only around that word, pages only one side has are
 * listed as added or missing, and an unsupported resolution raises EngineError.
 */
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <string>
#include <vector>

#include "fixtures.hpp"
#include "pdf_inspection.hpp"
#include "vellora/engine/compare/visual_compare.hpp"
#include "vellora/engine/core/error.hpp"

namespace vellora::engine {
namespace {

using testing::buildPdf;
using testing::PageSpec;
using Bytes = std::vector<std::uint8_t>;

// A white raster with the listed pixels set to the colour.
Raster rasterWith(int width, int height, std::vector<std::pair<int, int>> pixels, std::uint8_t grey) {
    Raster raster(width, height, 255);
    for (const auto& [x, y] : pixels) {
        // Four bytes per pixel; the first three take the grey and the fourth is left as it was.
        std::uint8_t* pixel = raster.row(y) + 4 * x;
        pixel[0] = pixel[1] = pixel[2] = grey;
    }
    return raster;
}

TEST(ComparePixels, CountsThePixelsThatChangedBeyondTheTolerance) {
    struct Case {
        const char* name;
        Raster base;
        Raster compare;
        PixelComparisonOptions options;
        long long changed;
    };
    // Against white (255), a pixel at 253 stays within the default tolerance and one at 251 does
    // not; 200 is 55 levels off, under 0.25 of 255. Moving a two-pixel edge changes 4 pixels,
    // unless anti-aliasing is ignored, which still counts a lone new pixel. On a larger page the
    // base is taken as white beyond its own size, so ink at row 5 counts.
    const Case cases[] = {
        {"the same", rasterWith(4, 4, {{1, 1}}, 0), rasterWith(4, 4, {{1, 1}}, 0), {}, 0},
        {"one pixel inked", rasterWith(4, 4, {}, 0), rasterWith(4, 4, {{2, 3}}, 0), {}, 1},
        {"within the tolerance", rasterWith(4, 4, {}, 0), rasterWith(4, 4, {{2, 3}}, 253), {}, 0},
        {"just beyond it", rasterWith(4, 4, {}, 0), rasterWith(4, 4, {{2, 3}}, 251), {}, 1},
        {"a wider tolerance", rasterWith(4, 4, {}, 0), rasterWith(4, 4, {{2, 3}}, 200), {0.25, false}, 0},
        {"an edge moved by a pixel", rasterWith(6, 6, {{2, 2}, {2, 3}}, 0), rasterWith(6, 6, {{3, 2}, {3, 3}}, 0), {}, 4},
        {"the same, ignoring anti-aliasing", rasterWith(6, 6, {{2, 2}, {2, 3}}, 0), rasterWith(6, 6, {{3, 2}, {3, 3}}, 0),
         {0.01, true}, 0},
        {"a new blot, ignoring anti-aliasing", rasterWith(6, 6, {}, 0), rasterWith(6, 6, {{3, 2}}, 0), {0.01, true}, 1},
        {"a larger page, white beyond", rasterWith(4, 4, {}, 0), rasterWith(4, 6, {{0, 5}}, 0), {}, 1},
    };
    for (const auto& c : cases) {
        const auto difference = comparePixels(c.base, c.compare, c.options);
        EXPECT_EQ(difference.changedPixels, c.changed) << c.name;
    }
    // Marks are kept row by row: index 0 is pixel (0, 0), where ink was removed, and index 15 is
    // (3, 3) on a 4-wide raster, where ink was added; 2 of 16 pixels changed.
    const auto added = comparePixels(rasterWith(4, 4, {{0, 0}}, 0), rasterWith(4, 4, {{3, 3}}, 0));
    EXPECT_EQ(added.marks[0], 1) << "ink removed";
    EXPECT_EQ(added.marks[15], 2) << "ink added";
    EXPECT_DOUBLE_EQ(added.changedShare(), 2.0 / 16);
}

PageSpec wordsPage(const std::string& words) {
    PageSpec page;
    // 24-point text set with the font resource F1 at 72 points from the left and 700 up from the
    // bottom.
    page.content = "BT /F1 24 Tf 72 700 Td (" + words + ") Tj ET";
    return page;
}

// Passes the document through QPDF with object streams generated and streams left uncompressed, so
// the bytes change while the pages should still look the same.
Bytes rewritten(const Bytes& pdf) {
    QPDF document;
    document.processMemoryFile("original", reinterpret_cast<const char*>(pdf.data()), pdf.size());
    QPDFWriter writer(document);
    writer.setOutputMemory();
    writer.setObjectStreamMode(qpdf_o_generate);
    writer.setCompressStreams(false);
    writer.write();
    const auto buffer = writer.getBufferSharedPointer();
    return {buffer->getBuffer(), buffer->getBuffer() + buffer->getSize()};
}

TEST(CompareVisually, FindsTheChangedWordOnlyAndNothingInARewrite) {
    const Bytes base = buildPdf({wordsPage("Quarterly report"), wordsPage("Revenue grew by four"), wordsPage("Outlook")});
    const Bytes changed = buildPdf({wordsPage("Quarterly report"), wordsPage("Revenue grew by five"), wordsPage("Outlook")});
    // Without differing bytes the first comparison below would prove nothing.
    ASSERT_NE(rewritten(base), base) << "the rewrite must differ in its bytes";

    VisualCompareOptions options;
    options.dpi = 72;  // one pixel per point, so pixels and points line up
    const auto same = compareVisually(*PdfProxy::open(base), *PdfProxy::open(rewritten(base)), options);
    // Pages that look the same are left out of the result.
    EXPECT_TRUE(same.pages.empty());
    EXPECT_EQ(same.basePageCount, 3);

    Bytes marked;
    // The sink collects the difference PDF that compareVisually writes.
    const ByteSink sink = appendTo(marked);
    const auto comparison = compareVisually(*PdfProxy::open(base), *PdfProxy::open(changed), options, &sink);
    ASSERT_EQ(comparison.pages.size(), 1u);
    EXPECT_EQ(comparison.pages[0].pageNumber, 2);
    EXPECT_EQ(comparison.pages[0].status, "modified");
    EXPECT_GT(comparison.pages[0].changedShare, 0);
    EXPECT_LT(comparison.pages[0].changedShare, 0.01);
    EXPECT_EQ(testing::inspectPages(marked).size(), 1u) << "the difference PDF holds the changed page only";

    // Every changed pixel lies where "four" or "five" is written.
    Raster before = PdfProxy::open(base)->render(2, fixedScale(1));
    // The bounds below compare pixel columns and rows with word boxes measured in points, so this
    // rendering is taken as one pixel per point.
    Raster after = PdfProxy::open(changed)->render(2, fixedScale(1));
    const auto difference = comparePixels(before, after);
    // Starting at 1e9 and 0 lets the first min and max take the word's own edges.
    double wordLeft = 1e9, wordRight = 0;
    for (const auto& word : testing::extractWordBoxes(base)) {
        if (word.text == "four") wordLeft = word.xMin, wordRight = word.xMax;
    }
    for (const auto& word : testing::extractWordBoxes(changed)) {
        if (word.text == "five") wordLeft = std::min(wordLeft, word.xMin), wordRight = std::max(wordRight, word.xMax);
    }
    for (int y = 0; y < difference.height; ++y) {
        for (int x = 0; x < difference.width; ++x) {
            if (difference.marks[y * difference.width + x] == 0) continue;
            EXPECT_GE(x, wordLeft - 2) << x << "," << y;
            EXPECT_LE(x, wordRight + 2) << x << "," << y;
            // Page height 792 minus baseline 700 puts the baseline at row 92; rows 68 to 100 allow
            // 24 above it for the glyphs and 8 below.
            EXPECT_GE(y, 792 - 700 - 24) << x << "," << y;
            EXPECT_LE(y, 792 - 700 + 8) << x << "," << y;
        }
    }
}

TEST(CompareVisually, ListsPagesOnlyOneSideHas) {
    const Bytes two = buildPdf({wordsPage("One"), wordsPage("Two")});
    const Bytes three = buildPdf({wordsPage("One"), wordsPage("Two"), wordsPage("Three")});
    // Page 3 exists only in the compared document, so it is listed as added and counted as wholly
    // changed.
    const auto added = visualComparisonJson(compareVisually(*PdfProxy::open(two), *PdfProxy::open(three)));
    EXPECT_EQ(added, nlohmann::ordered_json::parse(
                         R"({"basePageCount": 2, "comparePageCount": 3, "pages": [{"pageNumber": 3, "status": "added", "changedShare": 1.0}]})"));
    const auto missing = compareVisually(*PdfProxy::open(three), *PdfProxy::open(two));
    ASSERT_EQ(missing.pages.size(), 1u);
    EXPECT_EQ(missing.pages[0].status, "missing");

    VisualCompareOptions tooFine;
    // 5000 dpi is outside the accepted range of 10 to 600.
    tooFine.dpi = 5000;
    try {
        compareVisually(*PdfProxy::open(two), *PdfProxy::open(two), tooFine);
        // Reached only if no exception was thrown.
        ADD_FAILURE() << "accepted";
    } catch (const EngineError& error) {
        EXPECT_STREQ(error.what(), "Failed to compare documents: the resolution must be from 10 to 600 dpi");
    }
}

}  // namespace
}  // namespace vellora::engine
