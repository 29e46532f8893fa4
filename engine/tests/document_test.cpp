/*
 * Tests how documents load and report page geometry. badInputs pairs each kind of bad file with
 * the reason that both loadPDF and PdfProxy::open must give, the former prefixed "Failed to load
 * PDF: ". Further tests cover pages whose form draws run past a million, the damaged page trees of
 * damaged_fixtures, a file with no findable page, page dimensions taken from the crop box with the
 * stored rotation, and a serialise-and-reload round trip.
 */
#include <gtest/gtest.h>

#include <string>

#include "damaged_fixtures.hpp"
#include "fixtures.hpp"
#include "hostile_fixtures.hpp"
#include "pdf_inspection.hpp"
#include "vellora/engine/core/error.hpp"
#include "vellora/engine/core/pdf_proxy.hpp"
#include "vellora/engine/core/pdf_service.hpp"
#include "vellora/engine/core/png.hpp"
#include "vellora/engine/core/source_pdf.hpp"

namespace vellora::engine {
namespace {

using testing::Box;
using testing::PageSpec;
using testing::buildEncryptedPdf;
using testing::buildPdf;

// Returns the EngineError message, or "loaded" when loading succeeds; other exceptions escape to
// the test.
std::string loadFailure(const std::vector<std::uint8_t>& bytes) {
    try {
        loadPDF(bytes);
    } catch (const EngineError& error) {
        return error.what();
    }
    return "loaded";
}

std::vector<std::uint8_t> truncated() {
    auto bytes = buildPdf(3);
    // Keeps the first third of a three-page file.
    bytes.resize(bytes.size() / 3);
    return bytes;
}

std::vector<std::uint8_t> garbledObjects() {
    auto bytes = buildPdf(3);
    // Overwrite everything after the header: no object, no page tree survives.
    for (std::size_t i = 16; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>('x' + i % 3);
    return bytes;
}

std::vector<std::uint8_t> text(const std::string& content) { return {content.begin(), content.end()}; }

struct BadInput {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* reason;
};

// Every way a file can fail to open, with the plain words both libraries must give.
std::vector<BadInput> badInputs() {
    // Among these inputs, a valid 4 × 4 PNG must read as "not a PDF" rather than as damage.
    return {
        {"user password", buildEncryptedPdf("user", "owner"), "the file is protected by a password"},
        {"truncated", truncated(), "the file is damaged and cannot be repaired"},
        {"garbled", garbledObjects(), "the file is damaged and cannot be repaired"},
        {"header only", text("%PDF-1.4 but nothing else"), "the file is damaged and cannot be repaired"},
        {"not a PDF", text("Just some text, certainly not a PDF document.\n"), "the file is not a PDF"},
        {"PNG renamed", encodePng(Raster(4, 4, 255), PngSpeed::Fast), "the file is not a PDF"},
        {"empty", {}, "the file is empty"},
    };
}

TEST(LoadPdf, RefusesBadInputSayingWhatIsWrong) {
    for (const auto& input : badInputs()) {
        SCOPED_TRACE(input.name);
        EXPECT_EQ(loadFailure(input.bytes), std::string("Failed to load PDF: ") + input.reason);
    }
}

TEST(LoadPdf, TheRasteriserGivesTheSameReasons) {
    // Not const: each input's bytes are moved into open, and the vector from badInputs lives until
    // the loop ends.
    for (auto& input : badInputs()) {
        SCOPED_TRACE(input.name);
        try {
            PdfProxy::open(std::move(input.bytes));
            ADD_FAILURE() << "opened";
        } catch (const EngineError& error) {
            // The rasteriser gives the bare reason, without the loader's prefix.
            EXPECT_STREQ(error.what(), input.reason);
        }
    }
}

// Forms drawing forms multiply; past a million draws a page the rasteriser would never finish.
TEST(LoadPdf, RefusesPagesDrawingFormsWithoutBound) {
    // fannedOutForms(5) stays under a million draws, so it must load and render.
    const auto bounded = testing::fannedOutForms(5);  // 69,905 draws
    EXPECT_EQ(getPageCount(*loadPDF(bounded)), 1);
    EXPECT_NO_THROW(renderPage(*PdfProxy::open(bounded), 1));

    const auto unbounded = testing::fannedOutForms(6);  // 1,118,481 draws
    // fannedOutForms(6) passes a million draws, and both libraries refuse it for the same reason.
    EXPECT_EQ(loadFailure(unbounded), "Failed to load PDF: a page draws its parts more than a million times");
    try {
        PdfProxy::open(unbounded);
        ADD_FAILURE() << "opened";
    } catch (const EngineError& error) {
        EXPECT_STREQ(error.what(), "a page draws its parts more than a million times");
    }
}

TEST(LoadPdf, CountsPages) {
    EXPECT_EQ(getPageCount(*loadPDF(buildPdf(3))), 3);
    EXPECT_EQ(getPageCount(*loadPDF(buildPdf(1))), 1);
}

// Page trees QPDF cannot read even after rebuilding the cross-reference table, while the
// rasteriser shows every page: the document opens with those pages, in their order, in every
// way a tool reads it, and is written out whole.
TEST(LoadPdf, DamagedPageTreesOpenWithThePagesTheRasteriserFinds) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        int pages;
        PageDimensions firstPage;
    };
    // Each PageDimensions here is width, height and rotation. The third fixture's 200 × 300 comes
    // from the tree; the others come from the pages.
    const Case cases[] = {
        {"catalogue naming the page itself", testing::pagesEntryNamingThePage(), 1, {300, 300, 0}},
        {"tree listing itself among its kids", testing::treeListingItself(), 4, {300, 300, 0}},
        {"root only in an earlier trailer", testing::rootOnlyInAnEarlierTrailer(), 4, {200, 300, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> texts;
        // Each page draws "Page n", so these texts give the expected order.
        for (int page = 1; page <= c.pages; ++page) texts.push_back("Page " + std::to_string(page));

        const auto document = loadPDF(c.bytes);
        ASSERT_EQ(getPageCount(*document), c.pages);
        const auto dims = getPageDimensions(*document, 1);
        EXPECT_DOUBLE_EQ(dims.width, c.firstPage.width);
        EXPECT_DOUBLE_EQ(dims.height, c.firstPage.height);
        // Serialising must write every page, in order, as a file that passes the QPDF check and
        // that the rasteriser counts the same way.
        const auto saved = document->serialize();
        EXPECT_EQ(testing::pageTexts(saved), texts);
        EXPECT_TRUE(testing::passesQpdfCheck(saved));
        EXPECT_EQ(PdfProxy::open(saved)->pageCount(), c.pages);

        // Opening the bytes as a SourcePdf must find the same pages.
        const auto source = SourcePdf::fromBytes("damaged.pdf", std::make_shared<std::vector<std::uint8_t>>(c.bytes));
        EXPECT_EQ(source->pageCount(), c.pages);
    }
}

// Where no reader finds a page, nothing opens as if it were the file.
TEST(LoadPdf, RefusesADocumentInWhichNoReaderFindsAPage) {
    const auto bytes = testing::noPageAnywhere();
    // The loader and SourcePdf refuse with one message, prefix included.
    EXPECT_EQ(loadFailure(bytes), "Failed to load PDF: the file has no pages that can be shown");
    try {
        SourcePdf::fromBytes("empty.pdf", std::make_shared<std::vector<std::uint8_t>>(bytes));
        ADD_FAILURE() << "opened";
    } catch (const EngineError& error) {
        EXPECT_STREQ(error.what(), "Failed to load PDF: the file has no pages that can be shown");
    }
}

TEST(PageDimensions, ReportsCropBoxUnrotatedWithStoredRotation) {
    struct Case {
        const char* name;
        PageSpec page;
        PageDimensions expected;
    };
    // Width and height come from the crop box before rotation, e.g. 400 − 100 by 450 − 50 = 300 ×
    // 400. /Rotate is given as stored, even -90 or 450.
    const Case cases[] = {
        {"letter", PageSpec{}, {612, 792, 0}},
        {"crop box", PageSpec{.cropBox = Box{100, 50, 400, 450}}, {300, 400, 0}},
        {"landscape rotated 90", PageSpec{.width = 792, .height = 612, .rotation = 90}, {792, 612, 90}},
        {"rotation not normalised", PageSpec{.rotation = -90}, {612, 792, -90}},
        {"rotation 450 kept", PageSpec{.rotation = 450}, {612, 792, 450}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto dims = getPageDimensions(*loadPDF(buildPdf({c.page})), 1);
        EXPECT_DOUBLE_EQ(dims.width, c.expected.width);
        EXPECT_DOUBLE_EQ(dims.height, c.expected.height);
        EXPECT_EQ(dims.rotation, c.expected.rotation);
    }
}

TEST(PageDimensions, RotationIsInheritedFromThePageTree) {
    auto document = loadPDF(buildPdf(2));
    document->withQpdf([](QPDF& qpdf) {
        // withQpdf gives access to the underlying QPDF, and /Rotate set on the root /Pages node
        // reaches page 2 by inheritance.
        qpdf.getRoot().getKey("/Pages").replaceKey("/Rotate", QPDFObjectHandle::newInteger(180));
    });
    EXPECT_EQ(getPageDimensions(*document, 2).rotation, 180);
}

TEST(PageDimensions, RejectsPageNumbersOutsideTheDocument) {
    auto document = loadPDF(buildPdf(3));
    // 0, 4 and -1 lie outside 1 to 3; the message names the number and the page count.
    for (int page : {0, 4, -1}) {
        SCOPED_TRACE(page);
        try {
            getPageDimensions(*document, page);
            ADD_FAILURE() << "no error";
        } catch (const EngineError& error) {
            EXPECT_EQ(std::string(error.what()), "Failed to get page dimensions: Invalid page number: " +
                                                     std::to_string(page) + ". Document has 3 pages.");
        }
    }
    // The last page, 3, is still accepted.
    EXPECT_DOUBLE_EQ(getPageDimensions(*document, 3).width, 612);
}

TEST(Serialize, WritesADocumentThatLoadsAgainWithTheSamePages) {
    auto original = loadPDF(buildPdf(
        {PageSpec{}, PageSpec{.width = 300, .height = 200, .cropBox = Box{10, 10, 110, 60}, .rotation = 270}}));
    auto copy = loadPDF(original->serialize());
    ASSERT_EQ(copy->pageCount(), 2);
    const auto dims = copy->pageDimensions(2);
    // After reloading, the crop box size and the rotation read back unchanged.
    EXPECT_DOUBLE_EQ(dims.width, 100);
    EXPECT_DOUBLE_EQ(dims.height, 50);
    EXPECT_EQ(dims.rotation, 270);
}

}  // namespace
}  // namespace vellora::engine
