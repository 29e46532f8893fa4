/*
 * Tests processPDF, processPage and the area helpers end to end. Each test builds a document with
 * the fixtures, applies EffectAreas, then checks the result by its raw content streams, by
 * rendering it through PdfProxy, or by its metadata. Area pages are 0-based while render and
 * preview pages are 1-based, and PDF y runs upwards, so pixel rows are taken as 792 minus the top
 * edge on Letter pages.
 */
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <regex>

#include "fixtures.hpp"
#include "hostile_fixtures.hpp"
#include "pdf_inspection.hpp"
#include "vellora/engine/core/error.hpp"
#include "vellora/engine/core/pdf_service.hpp"
#include "vellora/engine/pipeline/effect_area_json.hpp"
#include "vellora/engine/pipeline/rect_effect_service.hpp"

namespace vellora::engine {
namespace {

using testing::Box;
using testing::PageSpec;

// Builds a cutout area. page is the 0-based index, so cutout(2, ...) changes the third page.
EffectArea cutout(int page, double x, double y, double width, double height) {
    return EffectArea{.page = page, .x = x, .y = y, .width = width, .height = height, .method = "cutout"};
}

// page is 1-based. The scale is fixed, so at scale 1 one point is one pixel.
Raster renderAt(const std::vector<std::uint8_t>& pdf, int page, double scale) {
    return PdfProxy::open(pdf)->render(page, fixedScale(scale));
}

// Counts black pixels in a rectangle given in raster pixels, with rows from the top. A box
// spanning PDF y 500 to 600 on a 792-high page starts at row 192.
int countBlack(const Raster& raster, int left, int top, int width, int height) {
    int count = 0;
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) count += testing::isBlack(raster, x, y);
    }
    return count;
}

TEST(ProcessPdf, WithoutAreasReturnsTheInputBytes) {
    const auto input = testing::buildPdf(3);
    std::vector<int> seen;
    // With no areas the input bytes come back unchanged, and progress is reported only once, as
    // 100.
    EXPECT_EQ(processPDF(input, {}, {.progress = [&seen](int p) { seen.push_back(p); }}), input);
    EXPECT_EQ(seen, std::vector<int>{100});
}

TEST(ProcessPdf, AreasOnOnePageLeaveTheOtherPagesUntouchedAndCoverTheContent) {
    const auto input = testing::buildPdf(10, PageSpec{.content = testing::blackRectangle(100, 500, 200, 100)});
    std::vector<int> seen;
    // The area encloses the black rectangle (100, 500, 200 by 100) with 10 points to spare on
    // every side.
    const auto output = processPDF(input, {cutout(2, 90, 490, 220, 120)},
                                   {.scale = 2, .progress = [&seen](int p) { seen.push_back(p); }});
    const auto before = testing::rawPageContents(input);
    const auto after = testing::rawPageContents(output);
    ASSERT_EQ(after.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        if (i != 2) {
            EXPECT_EQ(after[i], before[i]) << "page " << i + 1;
        }
    }
    EXPECT_NE(after[2], before[2]);
    // The original stream is found inside the new content, so the effect is added around it rather
    // than replacing it.
    EXPECT_NE(after[2].find(before[2]), std::string::npos);  // the original content is still there, covered
    // One report before the pages, one per page in steps of 10, then a second 100 at the end.
    EXPECT_EQ(seen, (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 100}));

    const Raster processed = renderAt(output, 3, 1);
    // Page 3 (index 2) shows no black in the rectangle's 200 by 100 pixels. Page 4 keeps more than
    // 19000 of those 20000 pixels black.
    EXPECT_EQ(countBlack(processed, 100, 792 - 600, 200, 100), 0);
    const Raster untouched = renderAt(output, 4, 1);
    EXPECT_GT(countBlack(untouched, 100, 792 - 600, 200, 100), 19000);
}

TEST(ProcessPdf, ACutoutIsABoxOfItsFillColourWhiteUnlessItSaysBlack) {
    const auto input = testing::buildPdf(1);  // "Vellora test page" at (72, 700), 24 points
    // The first area covers the text, from 60 to 160 across and 690 to 730 up, with a black fill.
    // The second sits on blank paper with the default white fill.
    const nlohmann::json records = nlohmann::json::parse(R"([
        {"page": 0, "x": 60, "y": 690, "width": 100, "height": 40, "method": "cutout", "fill": "black"},
        {"page": 0, "x": 300, "y": 400, "width": 100, "height": 40, "method": "cutout"}])");
    const auto areas = effectAreasFromJson(records);
    for (const bool redact : {false, true}) {
        const Raster saved = renderAt(processPDF(input, areas, {.scale = 2, .redact = redact}), 1, 1);
        // The 96 by 36 block is inset 2 pixels from the 100 by 40 area, starting at row 792 - 728
        // = 64. It must be fully black with and without redaction.
        EXPECT_EQ(countBlack(saved, 62, 792 - 728, 96, 36), 96 * 36) << "redact " << redact;
        EXPECT_EQ(countBlack(saved, 302, 792 - 438, 96, 36), 0);
    }
    const auto proxy = PdfProxy::open(input);
    // The processPage preview must show the same colours as the saved page.
    const Raster preview = testing::decodePng(processPage(*proxy, 1, areas, {.scale = 1}).png).raster;
    EXPECT_TRUE(testing::isBlack(preview, 100, 792 - 710));
    EXPECT_TRUE(testing::isWhite(preview, 350, 792 - 420));

    auto bad = records;
    bad[0]["fill"] = "grey";
    // The inner try checks the message, then rethrows so EXPECT_THROW still checks the type.
    EXPECT_THROW(
        {
            try {
                effectAreasFromJson(bad);
            } catch (const EngineError& error) {
                // The area number in the message is 1-based, so the first record is "area 1".
                EXPECT_STREQ(error.what(), "Invalid area 1: field \"fill\" must be \"white\" or \"black\"");
                throw;
            }
        },
        EngineError);
}

TEST(ProcessPdf, BlurredTextUnderAnAreaIsNoLongerBlack) {
    const auto input = testing::buildPdf(1);  // "Vellora test page" at (72, 700), 24 points
    EffectArea blur{.page = 0, .x = 60, .y = 690, .width = 260, .height = 40, .method = "blur", .radius = 4};
    const auto output = processPDF(input, {blur}, {.scale = 2});
    // The box spans 60 to 320 across and rows 62 (792 - 730) to 102, which covers the text.
    EXPECT_GT(countBlack(renderAt(input, 1, 1), 60, 62, 260, 40), 100);
    EXPECT_EQ(countBlack(renderAt(output, 1, 1), 60, 62, 260, 40), 0);
}

TEST(ProcessPdf, ApplyToAllPagesMovesAreasToTheNearestEdges) {
    // Near the top-right corner of a Letter page, applied to an A4 page.
    const EffectArea area = cutout(0, 500, 700, 100, 80);
    // Letter is 612 by 792 and A4 is 595 by 842. The area's right edge at 600 is 12 points from
    // the right, so on A4 x = 595 - 12 - 100 = 483. Its top at 780 is 12 points from the top, so y
    // = 842 - 12 - 80 = 750.
    const EffectArea moved = adjustAreaCoordinates(area, 612, 792, 595, 842);
    EXPECT_DOUBLE_EQ(moved.x, 483);  // 12 points from the right edge, as before
    EXPECT_DOUBLE_EQ(moved.y, 750);  // 12 points from the top edge, as before
    const EffectArea nearOrigin = adjustAreaCoordinates(cutout(0, 10, 20, 100, 80), 612, 792, 595, 842);
    EXPECT_DOUBLE_EQ(nearOrigin.x, 10);
    EXPECT_DOUBLE_EQ(nearOrigin.y, 20);

    const auto input = testing::buildPdf({PageSpec{}, PageSpec{.width = 595, .height = 842}});
    const auto contents = testing::rawPageContents(processPDF(input, {area}, {.applyToAllPages = true, .scale = 1}));
    // The cm matrix scales the unit image to the area's width and height at its position. The A4
    // page gets the moved position.
    EXPECT_NE(contents[0].find("q 100 0 0 80 500 700 cm"), std::string::npos) << contents[0];
    EXPECT_NE(contents[1].find("q 100 0 0 80 483 750 cm"), std::string::npos) << contents[1];
}

TEST(ProcessPdf, AWholePageAreaCoversExactlyTheCropBox) {
    const auto input = testing::buildPdf(
        {PageSpec{.cropBox = Box{40, 30, 560, 700}, .content = testing::blackRectangle(0, 0, 612, 792)}});
    // With fullPage the given x, y, width and height do not decide the box. The crop box from (40,
    // 30) to (560, 700) gives 520 by 670 at (40, 30).
    EffectArea whole = cutout(0, 5, 5, 1, 1);
    whole.fullPage = true;
    whole.showBorder = true;  // never on a whole page
    const auto output = processPDF(input, {whole}, {.scale = 1});
    EXPECT_NE(testing::rawPageContents(output)[0].find("q 520 0 0 670 40 30 cm"), std::string::npos);
    const Raster page = renderAt(output, 1, 1);
    // Rendering covers the crop box only, so at scale 1 the raster is 520 by 670. Every pixel must
    // be white, so no border appears.
    ASSERT_EQ(page.width, 520);
    ASSERT_EQ(page.height, 670);
    for (int y = 0; y < page.height; ++y) {
        for (int x = 0; x < page.width; ++x) ASSERT_TRUE(testing::isWhite(page, x, y)) << x << ", " << y;
    }
}

// A poster page (47 x 84 inches) whose whole page is treated at quality 4 would be a raster of
// 13,608 x 24,192 pixels; it is drawn within the pixel budget instead of refused.
TEST(ProcessPdf, AWholePosterPageIsTreatedWithinThePixelBudget) {
    // Only the left half of the page, 1701 points wide, is black.
    const auto input = testing::buildPdf({PageSpec{.width = 3402, .height = 6048,
                                                   .content = testing::blackRectangle(0, 0, 1701, 6048)}});
    EffectArea whole{.page = 0, .method = "inner-outline", .factor = 1.0, .drawOutline = false};
    whole.fullPage = true;
    const auto output = processPDF(input, {whole}, {.scale = 4});
    // The placement still spans the full 3402 by 6048 points even though the raster was drawn
    // smaller.
    EXPECT_NE(testing::rawPageContents(output)[0].find("q 3402 0 0 6048 0 0 cm"), std::string::npos);
    // Lightened all the way: no ink left on either half.
    const Raster page = renderAt(output, 1, 0.1);
    EXPECT_TRUE(testing::isWhite(page, 80, 300));
    EXPECT_TRUE(testing::isWhite(page, 250, 300));
}

TEST(ProcessPdf, AreasOnATurnedPageAreCutAsDisplayedAndPlacedUpright) {
    // An L of two black bars; the page is shown turned by 90 degrees.
    const std::string shape = testing::blackRectangle(100, 100, 200, 20) + " " + testing::blackRectangle(100, 100, 20, 150);
    const auto input = testing::buildPdf({PageSpec{.rotation = 90, .content = shape}});
    // Pixelating with one-pixel blocks leaves the pixels as they are.
    EffectArea same{.page = 0, .x = 90, .y = 90, .width = 250, .height = 180, .method = "pixelate", .radius = 0.5};
    const auto output = processPDF(input, {same}, {.scale = 2});
    const Raster original = renderAt(input, 1, 2);
    const Raster processed = renderAt(output, 1, 2);
    // Equal widths show the rotation survives processing.
    ASSERT_EQ(processed.width, original.width);
    int different = 0;
    for (std::size_t i = 0; i < original.pixels.size(); ++i) {
        // Bytes are compared one by one, and a difference above 64 counts as changed.
        different += std::abs(original.pixels[i] - processed.pixels[i]) > 64;
    }
    EXPECT_LT(different, 400);  // edge pixels at most
    // At scale 2 the L covers (4000 + 3000 - 400) × 4 = 26400 pixels, so more than 15000 black
    // pixels means it survived.
    EXPECT_GT(countBlack(processed, 0, 0, processed.width, processed.height), 15000);
}

TEST(ProcessPdf, WritesAuthorAndProducerWhenGiven) {
    // An area is given so that a new document is written; with no areas the input comes back
    // unchanged.
    const auto output = processPDF(testing::buildPdf(1), {cutout(0, 0, 0, 10, 10)},
                                   {.scale = 1, .author = "Vellora Batch Processor", .producer = "Vellora Batch Processor"});
    QPDF qpdf;
    qpdf.processMemoryFile("pdf", reinterpret_cast<const char*>(output.data()), output.size());
    auto info = qpdf.getTrailer().getKey("/Info");
    EXPECT_EQ(info.getKey("/Author").getUTF8Value(), "Vellora Batch Processor");
    EXPECT_EQ(info.getKey("/Producer").getUTF8Value(), "Vellora Batch Processor");
}

// Found by fuzzing: QPDF read the document, then stopped writing it with its own text
// ("operation for string attempted on object of type null").
TEST(ProcessPdf, ADamagedDocumentIdentifierIsReplaced) {
    for (const bool redact : {false, true}) {
        const auto output = processPDF(testing::damagedDocumentId(), {cutout(0, 0, 0, 10, 10)}, {.scale = 1, .redact = redact});
        EXPECT_EQ(getPageCount(*loadPDF(output)), 1) << redact;
    }
}

// Found by fuzzing: an area thousands of orders of magnitude taller than any page, shrunk to the
// pixel budget by the product of its sides, still came out billions of billions of pixels tall,
// which no int holds; the area was then dropped without a word. It is refused in words instead.
TEST(ProcessPdf, AnAreaFarLargerThanAnyPageIsRefusedInWords) {
    for (const bool redact : {false, true}) {
        // The height is far beyond any page, so sizing the raster cannot fit in an int.
        EffectArea tall = cutout(0, 20, 10, 10, 6.6e128);
        tall.method = "blur";
        try {
            processPDF(testing::buildPdf(1), {tall}, {.scale = 1, .redact = redact});
            ADD_FAILURE() << "no error, redact " << redact;
        } catch (const EngineError& error) {
            // Only the phrase is checked, not the whole message.
            EXPECT_NE(std::string(error.what()).find("too large to render"), std::string::npos) << error.what();
        }
    }
}

TEST(ProcessPdf, CancellationAndBadInput) {
    CancelToken cancel;
    // Cancelled before the call, so processing stops before any page. processPDF and processPage
    // report different messages.
    cancel.cancel();
    try {
        processPDF(testing::buildPdf(2), {cutout(0, 0, 0, 10, 10)}, {.cancel = cancel});
        ADD_FAILURE() << "no error";
    } catch (const EngineError& error) {
        EXPECT_STREQ(error.what(), "Blurred operation cancelled");
    }
    try {
        processPDF({'n', 'o'}, {cutout(0, 0, 0, 10, 10)});
        ADD_FAILURE() << "no error";
    } catch (const EngineError& error) {
        // rfind from position 0 checks that the message starts with the prefix.
        EXPECT_EQ(std::string(error.what()).rfind("Failed to load PDF: ", 0), 0u) << error.what();
    }
}

TEST(ProcessPage, OverlayShowsOnlyThePagesAreasWithTheirBorder) {
    auto proxy = PdfProxy::open(testing::buildPdf(2, PageSpec{.content = testing::blackRectangle(100, 500, 200, 100)}));
    EffectArea white = cutout(1, 100, 500, 200, 100);
    white.showBorder = true;
    // Page 2 takes only areas with index 1, so the whole-page cutout on index 0 is left out. The
    // overlay is 612 × 2 by 792 × 2 pixels.
    const auto overlay = processPage(*proxy, 2, {white, cutout(0, 0, 0, 612, 792)}, {.scale = 2});
    ASSERT_EQ(overlay.width, 1224);
    ASSERT_EQ(overlay.height, 1584);
    const Raster image = testing::decodePng(overlay.png).raster;
    const auto at = [&image](int x, int y) { return image.row(y) + x * 4; };
    EXPECT_EQ(at(10, 10)[3], 0);                             // outside: transparent
    // At scale 2 the cutout spans x 200 to 600. Row (792 - 550) × 2 = 484 lies inside it.
    EXPECT_TRUE(testing::isWhite(image, 400, (792 - 550) * 2));  // inside the cutout: white
    // x 200 is the cutout's left edge at scale 2, where the border is drawn.
    const auto* edge = at(200, (792 - 550) * 2);            // on the frame, drawn at full width
    EXPECT_LT(edge[0], 200);
    EXPECT_GT(edge[3], 0);

    CancelToken cancel;
    cancel.cancel();
    try {
        processPage(*proxy, 2, {white}, {.cancel = cancel});
        ADD_FAILURE() << "no error";
    } catch (const EngineError& error) {
        EXPECT_STREQ(error.what(), "Processing cancelled");
    }
}

TEST(ProcessPage, ABlurPreviewsAsItIsSaved) {
    // A black block exactly under the area: along the area's edges the blur fades, and what it
    // fades into decides whether the block shows through there.
    const auto input = testing::buildPdf(1, PageSpec{.content = testing::blackRectangle(100, 500, 200, 100)});
    const EffectArea blur{.page = 0, .x = 100, .y = 500, .width = 200, .height = 100, .method = "blur", .radius = 4};
    constexpr double kScale = 2;
    const Raster overlay = testing::decodePng(processPage(*PdfProxy::open(input), 1, {blur}, {.scale = kScale}).png).raster;
    const Raster saved = renderAt(processPDF(input, {blur}, {.scale = kScale}), 1, kScale);

    // At scale 2 the area is the pixel box starting at (200, 384), 400 wide and 200 tall.
    const int left = 100 * kScale, top = (792 - 600) * kScale, width = 200 * kScale, height = 100 * kScale;
    int largest = 0;
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) {
            const std::uint8_t* shown = overlay.row(y) + x * 4;
            // Inside the area the preview must be fully opaque. Its red channel may differ from
            // the saved page by at most 8.
            ASSERT_EQ(shown[3], 255) << "the page shows through at " << x << ", " << y;
            largest = std::max(largest, std::abs(shown[0] - saved.row(y)[x * 4]));
        }
    }
    EXPECT_LE(largest, 8);
    // The corner fades towards white as the saved page does, rather than staying black.
    EXPECT_GT(overlay.row(top)[left * 4], 150);
}

TEST(AreaTools, ValidateAndGenerateIds) {
    const EffectArea good{.x = 10, .y = 10, .width = 100, .height = 50, .method = "blur", .radius = 5};
    // The page is 612 by 792. Negative x, a bottom at y 750 + 50 = 800 beyond 792, zero width and
    // zero radius must each fail.
    EXPECT_TRUE(validateBlurArea(good, 612, 792));
    auto changed = [&good](auto change) {
        EffectArea area = good;
        change(area);
        return validateBlurArea(area, 612, 792);
    };
    EXPECT_FALSE(changed([](EffectArea& a) { a.x = -1; }));
    EXPECT_FALSE(changed([](EffectArea& a) { a.y = 750; }));
    EXPECT_FALSE(changed([](EffectArea& a) { a.width = 0; }));
    EXPECT_FALSE(changed([](EffectArea& a) { a.radius = 0; }));
    // An id is "blur-", 13 digits, a dash and 9 lowercase letters or digits. Two calls must give
    // different ids.
    EXPECT_TRUE(std::regex_match(generateBlurId(), std::regex("blur-[0-9]{13}-[0-9a-z]{9}")));
    EXPECT_NE(generateBlurId(), generateBlurId());
}

TEST(EffectAreaJson, ReadsRecordsAndNamesTheFaultyField) {
    const auto areas = effectAreasFromJson(nlohmann::json::parse(R"([
        {"id": "a", "page": 1, "x": 1, "y": 2, "width": 3, "height": 4, "method": "blur", "radius": 5,
         "showBorder": true, "fontSize": 24},
        {"page": 0, "method": "inner-outline", "fullPage": true}])"));
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(areas[0].page, 1);
    EXPECT_EQ(areas[0].fontSize, 24);
    // Omitted optional fields stay unset. The second record gives only page, method and fullPage.
    EXPECT_FALSE(areas[0].factor.has_value());
    EXPECT_TRUE(areas[1].fullPage);
    try {
        // A number given as a JSON string is refused, and the message names the field and the
        // 1-based area.
        effectAreasFromJson(nlohmann::json::parse(R"([{"page": 0, "x": "1", "y": 0, "width": 1, "height": 1, "method": "blur"}])"));
        ADD_FAILURE() << "no error";
    } catch (const EngineError& error) {
        EXPECT_STREQ(error.what(), "Invalid area 1: field \"x\" must be a number");
    }
}

}  // namespace
}  // namespace vellora::engine
