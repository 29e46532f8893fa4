/*
 * Tests page numbering by stamping numbers on generated documents and reading the results back
 * three ways. QPDF reads the raw content streams and font resources. A regex reads the
 * text-drawing operators. Poppler and the engine's renderer show what a viewer sees: words with
 * boxes, page labels and pixels. numbered loads and stamps a document. contentStreams, baseFont
 * and drawnNumber take one page apart, stampedOn gathers the words in a 60-point band, and inkOf
 * bounds the dark pixels. Unless a case sets a crop box or rotation, expected positions assume
 * buildPdf's 612 by 792 point pages. The last tests cover the preview and the parsing of settings
 * from JSON.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page.h>

#include "fixtures.hpp"
#include "pdf_inspection.hpp"
#include "vellora/engine/core/error.hpp"
#include "vellora/engine/core/pdf_service.hpp"
#include "vellora/engine/page_numbers/page_number_config.hpp"
#include "vellora/engine/page_numbers/page_numbers.hpp"

namespace vellora::engine {
namespace {

using testing::buildPdf;
using testing::PageSpec;

std::vector<std::uint8_t> numbered(const std::vector<std::uint8_t>& pdf, const PageNumberSettings& settings = {}) {
    // Loads the bytes into the engine's document and returns the bytes addPageNumbers produces.
    // Default settings apply when none are passed.
    return addPageNumbers(*loadPDF(pdf), settings);
}

// The decoded content streams of one page, in order.
std::vector<std::string> contentStreams(const std::vector<std::uint8_t>& pdf, int pageIndex) {
    QPDF qpdf;
    qpdf.processMemoryFile("result", reinterpret_cast<const char*>(pdf.data()), pdf.size());
    // pageIndex is zero-based, so page 7 is index 6. at() throws on an index past the last page.
    QPDFPageObjectHelper page = QPDFPageDocumentHelper(qpdf).getAllPages().at(pageIndex);
    std::vector<std::string> streams;
    for (auto& stream : page.getPageContents()) {
        // getStreamData removes filters, so the regex sees plain operators even if the stream was
        // compressed.
        auto data = stream.getStreamData();
        streams.emplace_back(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    }
    return streams;
}

// The base font the page's resources name `resource` with.
std::string baseFont(const std::vector<std::uint8_t>& pdf, int pageIndex, const std::string& resource) {
    QPDF qpdf;
    qpdf.processMemoryFile("result", reinterpret_cast<const char*>(pdf.data()), pdf.size());
    QPDFPageObjectHelper page = QPDFPageDocumentHelper(qpdf).getAllPages().at(pageIndex);
    auto font = page.getAttribute("/Resources", false).getKey("/Font").getKey(resource);
    // A font dictionary without /FontDescriptor names a standard face by /BaseFont alone. The
    // width arithmetic in these tests depends on that.
    EXPECT_FALSE(font.getKey("/FontDescriptor").isDictionary()) << "no font is embedded";
    // substr(1) drops the name's leading slash.
    return font.getKey("/BaseFont").getName().substr(1);
}

struct DrawnNumber {
    std::string font;
    double size;
    double x;
    double y;
    std::string text;
};

DrawnNumber drawnNumber(const std::string& stream) {
    std::smatch match;
    // Matches the stamp's three operators in sequence: font resource and size with Tf, start point
    // with Td, and the literal string with Tj. The string may not contain ')'.
    const std::regex drawing(R"((/\S+) (\S+) Tf\n(\S+) (\S+) Td\n\(([^)]*)\) Tj)");
    EXPECT_TRUE(std::regex_search(stream, match, drawing)) << stream;
    // The EXPECT above has already failed. Returning {} yields empty strings and zero numbers, so
    // later checks fail instead of reading an empty match.
    if (match.empty()) return {};
    return {match[1], std::stod(match[2]), std::stod(match[3]), std::stod(match[4]), match[5]};
}

TEST(AddPageNumbers, CentresTheNumberAndItsSpaceFromTheHelveticaWidths) {
    const auto bytes = numbered(buildPdf(7));
    const auto streams = contentStreams(bytes, 6);
    // The three streams are the q opener, the page's own stream and the stamp, as the
    // content-keeping test shows.
    ASSERT_EQ(streams.size(), 3u);
    const DrawnNumber number = drawnNumber(streams.back());
    EXPECT_EQ(number.text, "7 ");
    EXPECT_DOUBLE_EQ(number.size, 12);
    // "7 " is 834 units, which at 12 points is 10.008 points wide. Centred on 612 points, it
    // starts at x = 300.996.
    EXPECT_NEAR(number.x, (612 - 10.008) / 2, 1e-9);  // (556 + 278) / 1000 x 12 wide
    // 20 points is the default bottom margin, as the defaults check at the end shows.
    EXPECT_DOUBLE_EQ(number.y, 20);
    EXPECT_NE(streams.back().find("0 g\n"), std::string::npos) << "black";
    // Without a cm operator there is no coordinate transform, which an upright page does not need.
    EXPECT_EQ(streams.back().find(" cm"), std::string::npos) << "an upright page needs no turn";
    EXPECT_EQ(baseFont(bytes, 6, number.font), "Helvetica");
}

// The words drawn in the page's bottom or top 60 points, joined, and their box.
struct Stamped {
    std::string text;
    // Each edge starts beyond any page, so the first word sets it. With no words, text stays
    // empty.
    double xMin = 1e9, yMin = 1e9, xMax = -1e9, yMax = -1e9;
};
Stamped stampedOn(const std::vector<testing::WordBox>& words, int page, bool top) {
    Stamped stamped;
    for (const auto& word : words) {
        // Word boxes count y down from the top. The top band is yMax at most 60, and the bottom
        // band is yMin at least 732. A word crossing a band edge is left out.
        if (word.page != page || (top ? word.yMax > 60 : word.yMin < 792 - 60)) continue;
        // Words are joined with single spaces in the order extraction gives them.
        stamped.text += (stamped.text.empty() ? "" : " ") + word.text;
        stamped.xMin = std::min(stamped.xMin, word.xMin);
        stamped.xMax = std::max(stamped.xMax, word.xMax);
        stamped.yMin = std::min(stamped.yMin, word.yMin);
        stamped.yMax = std::max(stamped.yMax, word.yMax);
    }
    return stamped;
}

// The labels a viewer shows for the pages.
std::vector<std::string> pageLabels(const std::vector<std::uint8_t>& pdf) {
    std::unique_ptr<poppler::document> document(
        poppler::document::load_from_raw_data(reinterpret_cast<const char*>(pdf.data()), static_cast<int>(pdf.size())));
    std::vector<std::string> labels;
    for (int index = 0; index < document->pages(); ++index) {
        // create_page returns a page the caller owns, so unique_ptr frees it. label() is the text
        // a viewer shows for that page.
        const auto utf8 = std::unique_ptr<poppler::page>(document->create_page(index))->label().to_utf8();
        labels.emplace_back(utf8.begin(), utf8.end());
    }
    return labels;
}

TEST(AddPageNumbers, EachFormatReadsAsWrittenOnTheNumberedPages) {
    struct Case {
        const char* format;
        NumeralStyle style;
        PageNumbering numbering;
        std::vector<std::string> onPages;  // pages 1, 2, 4 and 10
    };
    // The fields are start, fromPage and countSkipped. With fromTwo, page 1 is blank, page 2 shows
    // 1 and page 10 shows 9, with a total of 9. With countSkipped set, page 2 reads "Page 2 of
    // 10".
    const PageNumbering fromTwo{1, 2, false};
    const Case cases[] = {
        {"{n}", NumeralStyle::Arabic, {}, {"1", "2", "4", "10"}},
        {"{n}", NumeralStyle::Arabic, fromTwo, {"", "1", "3", "9"}},
        {"Page {n}", NumeralStyle::Arabic, fromTwo, {"", "Page 1", "Page 3", "Page 9"}},
        {"Page {n} of {total}", NumeralStyle::Arabic, fromTwo, {"", "Page 1 of 9", "Page 3 of 9", "Page 9 of 9"}},
        {"Page {n} of {total}", NumeralStyle::Arabic, {1, 2, true}, {"", "Page 2 of 10", "Page 4 of 10", "Page 10 of 10"}},
        {"{n} / {total}", NumeralStyle::Arabic, {5, 1, false}, {"5 / 14", "6 / 14", "8 / 14", "14 / 14"}},
        {"{n}", NumeralStyle::RomanLower, {}, {"i", "ii", "iv", "x"}},
        {"- {n} -", NumeralStyle::RomanUpper, fromTwo, {"", "- I -", "- III -", "- IX -"}},
        {"{n}", NumeralStyle::LettersLower, {25, 1, false}, {"y", "z", "bb", "hh"}},
        {"{n}/{total}", NumeralStyle::LettersUpper, {}, {"A/J", "B/J", "D/J", "J/J"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " from page " + std::to_string(c.numbering.fromPage));
        PageNumberSettings settings;
        settings.format = c.format;
        settings.style = c.style;
        settings.numbering = c.numbering;
        const auto words = testing::extractWordBoxes(numbered(buildPdf(10), settings));
        const int pages[] = {1, 2, 4, 10};
        for (int index = 0; index < 4; ++index) {
            const Stamped stamped = stampedOn(words, pages[index], false);
            EXPECT_EQ(stamped.text, c.onPages[index]) << "page " << pages[index];
            if (stamped.text.empty()) continue;
            // Centred with its trailing space (278 units of 12 points).
            EXPECT_NEAR((stamped.xMin + stamped.xMax) / 2, 306 - 278 * 0.012 / 2, 1.0) << stamped.text;
            // The baseline sits 20 points above the bottom. With y counted from the top, the box's
            // lower edge is near 772.
            EXPECT_NEAR(stamped.yMax, 792 - 20, 4) << "the baseline 20 points up, a descender's room below";
        }
    }
}

TEST(AddPageNumbers, PlacesTheNumberAtEachPositionInItsColour) {
    struct Case {
        VerticalPlace vertical;
        HorizontalPlace horizontal;
        // Values above 1000 mark right placement. Subtracting 1000 gives the expected right edge
        // of the last word.
        double left;   // the text's left edge, or its right edge + 1000 when placed right
        bool top;
    };
    // 278 units at 12 points is 3.336 points. Right placement ends the trailing space, not the
    // last digit, at 36 points from the edge.
    const double spaceWidth = 278 * 0.012;
    for (const auto& c : {Case{VerticalPlace::Bottom, HorizontalPlace::Left, 36, false},
                          Case{VerticalPlace::Bottom, HorizontalPlace::Right, 1000 + 612 - 36 - spaceWidth, false},
                          Case{VerticalPlace::Top, HorizontalPlace::Left, 36, true},
                          Case{VerticalPlace::Top, HorizontalPlace::Right, 1000 + 612 - 36 - spaceWidth, true}}) {
        SCOPED_TRACE(std::to_string(c.left) + (c.top ? " top" : " bottom"));
        PageNumberSettings settings;
        settings.format = "Page {n} of {total}";
        settings.vertical = c.vertical;
        settings.horizontal = c.horizontal;
        const Stamped stamped = stampedOn(testing::extractWordBoxes(numbered(buildPdf(3), settings)), 2, c.top);
        EXPECT_EQ(stamped.text, "Page 2 of 3");
        // Right-placed numbers check the right edge, left-placed ones the left edge, each within
        // one point.
        if (c.left > 1000) {
            EXPECT_NEAR(stamped.xMax, c.left - 1000, 1.0);
        } else {
            EXPECT_NEAR(stamped.xMin, c.left, 1.0);
        }
        // Below the top edge the capitals start at the margin; above the bottom the baseline sits on it.
        if (c.top) {
            EXPECT_NEAR(stamped.yMin, 20, 4);
        } else {
            EXPECT_NEAR(stamped.yMax, 792 - 20, 4);
        }
    }
    PageNumberSettings red;
    red.colour = {1, 0, 0.5};
    // The colour is written as an rg operator with its components as given.
    EXPECT_NE(contentStreams(numbered(buildPdf(1), red), 0).back().find("1 0 0.5 rg\n"), std::string::npos);
}

TEST(AddPageNumbers, AlsoSetsThePageLabelsViewersShow) {
    struct Case {
        NumeralStyle style;
        PageNumbering numbering;
        std::vector<std::string> labels;
    };
    // Before fromPage, pages get lowercase roman labels (i, ii), then the chosen style begins.
    // With countSkipped, page 1 keeps its place in the count, so RomanUpper from 5 gives V on page
    // 1.
    const Case cases[] = {
        {NumeralStyle::Arabic, {}, {"1", "2", "3", "4"}},
        {NumeralStyle::Arabic, {1, 3, false}, {"i", "ii", "1", "2"}},
        {NumeralStyle::RomanUpper, {5, 2, true}, {"V", "VI", "VII", "VIII"}},
        {NumeralStyle::LettersLower, {1, 2, false}, {"i", "a", "b", "c"}},
    };
    for (const auto& c : cases) {
        PageNumberSettings settings;
        settings.style = c.style;
        settings.numbering = c.numbering;
        settings.setPageLabels = true;
        EXPECT_EQ(pageLabels(numbered(buildPdf(4), settings)), c.labels);
    }
    // Without setPageLabels the viewer falls back to page positions, 1 and 2 here.
    EXPECT_EQ(pageLabels(numbered(buildPdf(2))), (std::vector<std::string>{"1", "2"})) << "no labels: the page numbers";
}

TEST(AddPageNumbers, ChoosesTheHelveticaFaceByStyle) {
    struct Case {
        bool bold;
        bool italic;
        const char* face;
    };
    for (const Case& c : {Case{false, false, "Helvetica"}, Case{true, false, "Helvetica-Bold"},
                          Case{false, true, "Helvetica-Oblique"}, Case{true, true, "Helvetica-BoldOblique"}}) {
        SCOPED_TRACE(c.face);
        PageNumberSettings settings;
        settings.isBold = c.bold;
        settings.isItalic = c.italic;
        // At 30 points, "12 " is 1390 units, or 41.7 points wide, so it starts at x = 285.15 in
        // every face.
        settings.fontSize = 30;
        const auto bytes = numbered(buildPdf(12), settings);
        const DrawnNumber number = drawnNumber(contentStreams(bytes, 11).back());
        EXPECT_EQ(baseFont(bytes, 11, number.font), c.face);
        // The width is the same in every face: "12 " is 556 + 556 + 278 units.
        EXPECT_NEAR(number.x, (612 - 1.39 * 30) / 2, 1e-9);
    }
}

TEST(AddPageNumbers, KeepsThePageContentAndTheFontNamesItAlreadyUses) {
    PageSpec page;
    const auto source = buildPdf(2, page);
    const auto streams = contentStreams(numbered(source), 1);
    ASSERT_EQ(streams.size(), 3u);
    // The stamp wraps the page's content in q ... Q, so any colour or transform the page leaves
    // behind cannot move or tint the number.
    EXPECT_EQ(streams[0], "q\n");
    EXPECT_EQ(streams[1], page.content);  // the page's own stream, byte for byte
    EXPECT_EQ(streams[2].rfind("Q\n", 0), 0u) << "restores the state the page left";
    // With no clash, the number's font goes under this resource name.
    EXPECT_EQ(drawnNumber(streams[2]).font, "/VelloraPageNumber");

    // A page that already has a font under that name keeps it; the number takes the next name.
    QPDF taken;
    taken.processMemoryFile("source", reinterpret_cast<const char*>(source.data()), source.size());
    for (auto& sourcePage : QPDFPageDocumentHelper(taken).getAllPages()) {
        auto fonts = sourcePage.getAttribute("/Resources", false).getKey("/Font");
        // Every page's font dictionary now holds /VelloraPageNumber as an alias of /F1, so the
        // name is already taken.
        fonts.replaceKey("/VelloraPageNumber", fonts.getKey("/F1"));
    }
    QPDFWriter writer(taken);
    writer.setOutputMemory();
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    const auto bytes = numbered({buffer->getBuffer(), buffer->getBuffer() + buffer->getSize()});
    const DrawnNumber number = drawnNumber(contentStreams(bytes, 1).back());
    // The taken name gets "1" appended, and the page's own entry keeps pointing at /F1's object.
    EXPECT_EQ(number.font, "/VelloraPageNumber1");
    EXPECT_EQ(baseFont(bytes, 1, number.font), "Helvetica");
    QPDF result;
    result.processMemoryFile("result", reinterpret_cast<const char*>(bytes.data()), bytes.size());
    auto fonts = QPDFPageDocumentHelper(result).getAllPages().at(1).getAttribute("/Resources", false).getKey("/Font");
    EXPECT_EQ(fonts.getKey("/VelloraPageNumber").getObjGen(), fonts.getKey("/F1").getObjGen());
}

TEST(AddPageNumbers, NumbersEveryPageOfALongDocumentInOrder) {
    // 250 pages test order across a long run. Extracted text separates pages with form feeds, so
    // each split part is one page.
    const auto text = testing::extractText(numbered(buildPdf(250)));
    std::vector<std::string> pages;
    std::stringstream split(text);
    for (std::string page; std::getline(split, page, '\f');) pages.push_back(page);
    ASSERT_GE(pages.size(), 250u);
    for (int index = 0; index < 250; ++index) {
        std::string page = pages[index];
        // With newlines removed, the body text and the number run together, as in "Vellora test
        // page12".
        page.erase(std::remove(page.begin(), page.end(), '\n'), page.end());
        EXPECT_EQ(page, "Vellora test page" + std::to_string(index + 1)) << "page " << index + 1;
    }
}

// The box around the dark pixels of a render.
struct InkBox {
    // The sentinels sit outside any raster, so the first dark pixel sets all four edges.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    // right is an inclusive pixel index, so adding 1 gives the midpoint of the covered span.
    double centreX() const { return (left + right + 1) / 2.0; }
};

InkBox inkOf(const Raster& raster) {
    InkBox box;
    for (int y = 0; y < raster.height; ++y) {
        for (int x = 0; x < raster.width; ++x) {
            // A pixel counts as dark when its first byte is below 128. Only the number is drawn,
            // on white.
            if (raster.row(y)[x * 4] < 128) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        }
    }
    return box;
}

TEST(AddPageNumbers, PlacesTheNumberUprightAtTheBottomCentreOfThePageAsDisplayed) {
    struct Case {
        const char* name;
        std::optional<testing::Box> cropBox;
        int rotation;
        int shownWidth;
        int shownHeight;
    };
    // For the last case, the crop box is clipped to the media box: {-50,-50,306,900} meets
    // {0,0,612,792} as 306 by 792. Turned a quarter, that shows as 792 by 306.
    const Case cases[] = {
        {"upright", {}, 0, 612, 792},
        {"quarter turn", {}, 90, 792, 612},
        {"half turn", {}, 180, 612, 792},
        {"three quarters", {}, 270, 792, 612},
        {"cropped", testing::Box{100, 150, 500, 650}, 0, 400, 500},
        {"cropped and turned", testing::Box{100, 150, 500, 650}, 90, 500, 400},
        {"crop box beyond the media box", testing::Box{-50, -50, 306, 900}, -90, 792, 306},
    };
    PageNumberSettings settings;
    settings.fontSize = 40;
    settings.bottomMargin = 30;
    RenderOptions atScaleOne;
    atScaleOne.scale = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PageSpec> pages(12);
        // Empty page content leaves the number as the only ink. Twelve pages make it "12", two
        // digits wider than they are tall.
        for (auto& page : pages) page.content = "";
        pages.back().cropBox = c.cropBox;
        pages.back().rotation = c.rotation;
        const Raster shown = renderPage(*loadPDF(numbered(buildPdf(pages), settings)), 12, atScaleOne);
        ASSERT_EQ(shown.width, c.shownWidth);
        ASSERT_EQ(shown.height, c.shownHeight);
        const InkBox ink = inkOf(shown);
        // "12 " is 55.6 points wide; the digits end a space (11.12 points) before its end.
        EXPECT_NEAR(ink.centreX(), c.shownWidth / 2.0 - 11.12 / 2, 2.5);
        // ink.bottom + 1 is the row below the lowest dark pixel. Digits have no descenders, so
        // that row is the baseline.
        EXPECT_NEAR(ink.bottom + 1, c.shownHeight - 30, 1.5) << "baseline 30 points above the bottom";
        // Digits drawn turned would stack, making the ink taller than it is wide.
        EXPECT_GT(ink.right - ink.left, ink.bottom - ink.top) << "upright digits side by side";
    }
}

TEST(AddPageNumbers, StopsWhenCancelledBeforeAnyPageOrBetweenPages) {
    auto untouched = loadPDF(buildPdf(3));
    PageNumberOptions before;
    before.cancel.cancel();
    EXPECT_THROW(
        try { addPageNumbers(*untouched, {}, before); } catch (const EngineError& error) {
            EXPECT_STREQ(error.what(), "Operation cancelled");
            throw;
        },
        EngineError);
    // Cancelled before any page, the document must serialize the same as a freshly loaded copy.
    EXPECT_EQ(untouched->serialize(), loadPDF(buildPdf(3))->serialize());

    PageNumberOptions during;
    std::vector<int> progress;
    // Cancelling inside the first report stops the run. After page 1 of 3, the report is 33, and
    // no second report follows.
    during.progress = [&](int percent) {
        progress.push_back(percent);
        during.cancel.cancel();
    };
    auto document = loadPDF(buildPdf(3));
    EXPECT_THROW(addPageNumbers(*document, {}, during), EngineError);
    EXPECT_EQ(progress, std::vector<int>{33});
}

TEST(AddPageNumbers, WrapsFailuresWithATrailingSpace) {
    struct Case {
        std::function<void()> fail;
        const char* message;
    };
    // The throw happens inside the progress callback. An empty message and a non-standard
    // exception both become "Unknown error". Every message ends with a space.
    const Case cases[] = {
        {[] { throw std::runtime_error("disk full"); }, "Failed to add page numbers: disk full "},
        {[] { throw std::runtime_error(""); }, "Failed to add page numbers: Unknown error "},
        {[] { throw 42; }, "Failed to add page numbers: Unknown error "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        PageNumberOptions options;
        options.progress = [&](int) { c.fail(); };
        try {
            addPageNumbers(*loadPDF(buildPdf(2)), {}, options);
            FAIL() << "a failure went unreported";
        } catch (const EngineError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

TEST(NumberedPagePreview, ShowsThePageAsTheNumberedDocumentShowsIt) {
    std::vector<PageSpec> pages(3);
    pages[2].rotation = 90;
    pages[2].cropBox = testing::Box{20, 20, 590, 770};
    const auto source = buildPdf(pages);
    PageNumberSettings settings;
    settings.isBold = true;
    settings.bottomMargin = 44;
    const auto document = loadPDF(source);
    const Raster preview = numberedPagePreview(*document, 3, settings);
    RenderOptions atScaleTwo;
    atScaleTwo.scale = 2;
    // The preview must match, pixel for pixel, a render at scale 2 of the document actually
    // numbered with the same settings, on a turned and cropped page.
    const Raster expected = renderPage(*loadPDF(numbered(source, settings)), 3, atScaleTwo);
    ASSERT_EQ(preview.width, expected.width);
    ASSERT_EQ(preview.height, expected.height);
    EXPECT_TRUE(preview.pixels == expected.pixels);
    EXPECT_EQ(document->serialize(), loadPDF(source)->serialize()) << "the document stays unnumbered";

    try {
        numberedPagePreview(*document, 4, settings);
        FAIL() << "rendered a page the document lacks";
    } catch (const EngineError& error) {
        // Page 4 of a three-page document. The preview's prefix is followed by the inner error
        // message.
        EXPECT_STREQ(error.what(), "Failed to generate page number preview: Invalid page number: 4");
    }
}

TEST(PageNumberSettingsFromJson, ReadsTheRecordAndRefusesFaultyFields) {
    // The config form nests its fields under "pageNumberConfig". Absent fields take the defaults
    // checked next.
    const auto settings = pageNumberSettingsFromConfig(nlohmann::json::parse(
        R"({"tool": "page-number", "version": 1,
            "pageNumberConfig": {"fontSize": 18, "isBold": true, "isItalic": false, "bottomMargin": 42.5}})"));
    EXPECT_DOUBLE_EQ(settings.fontSize, 18);
    EXPECT_TRUE(settings.isBold);
    EXPECT_FALSE(settings.isItalic);
    EXPECT_DOUBLE_EQ(settings.bottomMargin, 42.5);

    const auto defaults = pageNumberSettingsFromConfig(nlohmann::json::parse(R"({"tool": "page-number"})"));
    EXPECT_DOUBLE_EQ(defaults.fontSize, 12);
    EXPECT_DOUBLE_EQ(defaults.bottomMargin, 20);
    EXPECT_EQ(defaults.format, "{n}");
    EXPECT_EQ(defaults.numbering.fromPage, 1);
    EXPECT_EQ(defaults.horizontal, HorizontalPlace::Centre);
    EXPECT_FALSE(defaults.setPageLabels);

    // The flat form reads each colour pair as hex over 255, so #FF8000 gives 1, 128/255 and 0.
    const auto options = pageNumberSettingsFromJson(nlohmann::json::parse(
        R"({"format": "Page {n} of {total}", "style": "roman-upper", "start": 3, "fromPage": 2, "countSkipped": true,
            "position": "top-right", "color": "#FF8000", "setPageLabels": true})"));
    EXPECT_EQ(options.format, "Page {n} of {total}");
    EXPECT_EQ(options.style, NumeralStyle::RomanUpper);
    EXPECT_EQ(options.numbering.start, 3);
    EXPECT_EQ(options.numbering.fromPage, 2);
    EXPECT_TRUE(options.numbering.countSkipped);
    EXPECT_EQ(options.vertical, VerticalPlace::Top);
    EXPECT_EQ(options.horizontal, HorizontalPlace::Right);
    EXPECT_EQ(options.colour, (Rgb{1, 128 / 255.0, 0}));
    EXPECT_TRUE(options.setPageLabels);

    // Each of these is refused for one of these reasons: a wrong type, a size of 5 or 73, a
    // non-object, a format without {n}, an unknown style or position, start 0, a fractional
    // fromPage, or bad hex.
    for (const char* faulty : {R"({"fontSize": "12"})", R"({"fontSize": 5})", R"({"fontSize": 73})",
                               R"({"isBold": 1})", R"({"bottomMargin": "low"})", R"([])", R"({"format": "Page"})",
                               R"({"style": "greek"})", R"({"start": 0})", R"({"fromPage": 1.5})",
                               R"({"position": "middle-center"})", R"({"color": "red"})", R"({"color": "#12345g"})"}) {
        SCOPED_TRACE(faulty);
        try {
            pageNumberSettingsFromJson(nlohmann::json::parse(faulty));
            FAIL() << "accepted";
        } catch (const EngineError& error) {
            EXPECT_EQ(std::string(error.what()).rfind("Invalid page number settings: ", 0), 0u) << error.what();
        }
    }
}

}  // namespace
}  // namespace vellora::engine
