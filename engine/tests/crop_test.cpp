/*
 * Checks the crop tool in five parts. It computes a crop box from margins given as the page is
 * displayed, and picks each page's margins from batch settings or a JSON configuration. It writes
 * crop boxes into a copy of the document, makes a one-page preview PDF or raster of the cropped
 * region, and flattens cropped pages to images. Margins are measured inward from the part of the
 * media box the page shows, and they turn with the page's rotation, so "top" is the top as shown.
 * Failures are checked through the EngineError message and its prefix, and progress and
 * cancellation through the callbacks in the options.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures.hpp"
#include "pdf_inspection.hpp"
#include "vellora/engine/crop/crop_config.hpp"
#include "vellora/engine/crop/crop_pdf.hpp"
#include "vellora/engine/crop/flatten_cropped.hpp"
#include "vellora/engine/core/error.hpp"
#include "vellora/engine/core/pdf_service.hpp"

namespace vellora::engine {
namespace {

using testing::Box;
using testing::PageSpec;
using testing::buildPdf;
using testing::inspectPages;

// Left 10, top 20, right 30, bottom 40 all differ, so each rotation case shows which page edge
// each displayed margin lands on.
const CropBounds kExampleMargins{.left = 10, .top = 20, .right = 30, .bottom = 40};

// Returns the message of the EngineError the operation throws, or "no failure" if it returns
// normally; other exception types are not caught and escape to the test.
template <typename Operation>
std::string failure(Operation&& operation) {
    try {
        operation();
    } catch (const EngineError& error) {
        return error.what();
    }
    return "no failure";
}

// Compares the lower-left and upper-right corners with EXPECT_DOUBLE_EQ, which allows 4 units in
// the last place.
void expectBox(const Box& actual, const Box& expected) {
    EXPECT_DOUBLE_EQ(actual.llx, expected.llx);
    EXPECT_DOUBLE_EQ(actual.lly, expected.lly);
    EXPECT_DOUBLE_EQ(actual.urx, expected.urx);
    EXPECT_DOUBLE_EQ(actual.ury, expected.ury);
}

TEST(ComputeCropBox, MapsDisplayedMarginsThroughTheRotation) {
    struct Case {
        int rotation;
        CropBox expected;
    };
    // Worked for a 600 × 800 page. At 0 the box starts at (left, bottom) = (10, 40) and is 600 −
    // 10 − 30 = 560 wide by 800 − 20 − 40 = 740 high. At 90 it starts at (top, left) = (20, 10)
    // and is 600 − 20 − 40 = 540 by 760. Rotations wrap modulo 360, so −90 acts as 270 and 450 as
    // 90, while 45, not a quarter turn, acts as 0.
    const Case cases[] = {
        {0, {10, 40, 560, 740}},   {90, {20, 10, 540, 760}},  {180, {30, 20, 560, 740}},
        {270, {40, 30, 540, 760}}, {-90, {40, 30, 540, 760}}, {450, {20, 10, 540, 760}},
        {45, {10, 40, 560, 740}},  {360, {10, 40, 560, 740}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rotation);
        const CropBox box = computeCropBox(kExampleMargins, 600, 800, c.rotation);
        EXPECT_DOUBLE_EQ(box.x, c.expected.x);
        EXPECT_DOUBLE_EQ(box.y, c.expected.y);
        EXPECT_DOUBLE_EQ(box.width, c.expected.width);
        EXPECT_DOUBLE_EQ(box.height, c.expected.height);
    }
    // Left and right margins of 300 use up the whole 600 width, so no area remains.
    EXPECT_FALSE(computeCropBox({300, 20, 300, 20}, 600, 800, 0).hasArea());
}

TEST(CropSettings, BoundsForPageFallBackToTheBaseMargins) {
    const CropBounds base{1, 1, 1, 1};
    const CropBounds odd{2, 2, 2, 2};
    const CropBounds even{3, 3, 3, 3};
    const CropBounds third{4, 4, 4, 4};
    // Gives -1 when no bounds apply to the page, so the checks can tell "no crop" from any margin.
    auto left = [](const std::optional<CropBounds>& bounds) { return bounds ? bounds->left : -1; };

    CropSettings settings;
    settings.base = base;
    settings.mode = "odd-even";
    settings.even = even;  // only even pages edited: odd pages keep the base margins
    // Indices count from zero: index 0 is page 1, an odd page with no odd bounds set, so it gets
    // the base; index 1 is page 2 and gets the even bounds.
    EXPECT_EQ(left(settings.boundsForPage(0)), 1);
    EXPECT_EQ(left(settings.boundsForPage(1)), 3);
    EXPECT_EQ(left(settings.boundsForPage(2)), 1);
    settings.odd = odd;
    EXPECT_EQ(left(settings.boundsForPage(2)), 2);

    settings.mode = "individual";
    settings.individual[2] = third;
    // In individual mode only the page with a key takes its own bounds; other pages fall back to
    // the base.
    EXPECT_EQ(left(settings.boundsForPage(2)), 4);
    EXPECT_EQ(left(settings.boundsForPage(1)), 1);

    settings.mode = "something else";
    // An unknown mode applies the base to every page.
    EXPECT_EQ(left(settings.boundsForPage(2)), 1);

    settings.base.reset();  // nothing to fall back to: the page stays as it is
    settings.mode = "all";
    EXPECT_EQ(left(settings.boundsForPage(0)), -1);
}

TEST(CropSettings, ReadFromAProcessingConfiguration) {
    const auto settings = cropSettingsFromConfig(nlohmann::json::parse(R"({
        "tool": "crop", "version": 1, "cropMode": "individual",
        "cropBaseBounds": {"left": 1, "top": 2, "right": 3, "bottom": 4},
        "cropEvenBounds": {"left": 5, "top": 5, "right": 5, "bottom": 5},
        "cropIndividualBounds": [{"page": 2, "bounds": {"left": 9, "top": 9, "right": 9, "bottom": 9}}]
    })"));
    EXPECT_EQ(settings.mode, "individual");
    EXPECT_EQ(settings.base->bottom, 4);
    EXPECT_FALSE(settings.odd.has_value());
    EXPECT_EQ(settings.even->left, 5);
    EXPECT_EQ(settings.boundsForPage(2)->left, 9);
    // An empty configuration selects mode "all".
    EXPECT_EQ(cropSettingsFromConfig(nlohmann::json::object()).mode, "all");

    // Each entry breaks one rule: a mode that is not a string, bounds missing a side, a side given
    // as a string, individual bounds that are not an array, and a page number that is not an
    // integer.
    const char* invalid[] = {
        R"({"cropMode": 3})",
        R"({"cropBaseBounds": {"left": 1, "top": 2, "right": 3}})",
        R"({"cropOddBounds": {"left": "1", "top": 2, "right": 3, "bottom": 4}})",
        R"({"cropIndividualBounds": {"page": 1}})",
        R"({"cropIndividualBounds": [{"page": 1.5, "bounds": {"left": 1, "top": 2, "right": 3, "bottom": 4}}]})",
    };
    for (const char* config : invalid) {
        SCOPED_TRACE(config);
        EXPECT_EQ(failure([&] { cropSettingsFromConfig(nlohmann::json::parse(config)); }).rfind("Invalid crop", 0), 0u);
    }
}

TEST(CropPdfAsync, SetsEachPagesCropBoxAndLeavesTheSourceAlone) {
    const auto input = buildPdf({PageSpec{.width = 600, .height = 800},
                                 PageSpec{.width = 600, .height = 800, .rotation = 90},
                                 PageSpec{.width = 600, .height = 800, .rotation = 270},
                                 PageSpec{.width = 600, .height = 800, .rotation = 180}});
    const auto document = loadPDF(input);
    const auto before = document->serialize();

    const auto pages = inspectPages(cropPDFAsync(*document, kExampleMargins));

    ASSERT_EQ(pages.size(), 4u);
    // Boxes are llx, lly, urx, ury. At 0 that is (10, 40) to (600 − 30, 800 − 20) = (570, 780). At
    // 270 the displayed bottom margin lies on the page's left, giving (40, 30) to (580, 790).
    expectBox(*pages[0].cropBox, {10, 40, 570, 780});
    expectBox(*pages[1].cropBox, {20, 10, 560, 770});
    expectBox(*pages[2].cropBox, {40, 30, 580, 790});
    expectBox(*pages[3].cropBox, {30, 20, 590, 760});
    // The page's rotation is copied unchanged.
    EXPECT_EQ(pages[1].rotation, 90);
    // The source is serialized before and after, so any change made to it rather than to the
    // output shows up.
    EXPECT_EQ(document->serialize(), before);
}

// Every pixel of the raster is white.
bool allWhite(const Raster& raster) {
    // Samples every third pixel in each direction.
    for (int y = 0; y < raster.height; y += 3) {
        for (int x = 0; x < raster.width; x += 3) {
            if (!testing::isWhite(raster, x, y)) return false;
        }
    }
    return true;
}

TEST(CropPdfAsync, MeasuresTheMarginsFromTheVisibleBoxAtEveryRotation) {
    // Two pages that show less than their media box from (0, 0): one already cropped to
    // 300 x 400, one whose media box starts at (-100, -50) with a crop box reaching beyond it
    // (what shows is the part within the media box, 400 x 742 from (-100, 0)). Each paints
    // its media box black and what it shows white, so any black in a result is content the
    // user had not seen.
    const PageSpec cropped{.cropBox = Box{100, 150, 400, 550}, .content = "0 g 0 0 612 792 re f 1 g 100 150 300 400 re f"};
    // The visible box is the crop box clipped to the media box, (-100, 0) to (300, 742); at 0 the
    // margins take it to (-90, 40) to (270, 722).
    const PageSpec offset{.cropBox = Box{-200, 0, 300, 900},
                          .content = "0 g -100 -50 612 792 re f 1 g -100 0 400 742 re f",
                          .mediaBox = Box{-100, -50, 512, 742}};
    struct Case {
        const PageSpec* page;
        int rotation;
        Box expected;  // margins 10 / 20 / 30 / 40 as displayed, from the visible box's edges
    };
    // For the cropped page at 0: (100 + 10, 150 + 40) to (400 − 30, 550 − 20) = (110, 190) to
    // (370, 530).
    const Case cases[] = {
        {&cropped, 0, {110, 190, 370, 530}},  {&cropped, 90, {120, 160, 360, 520}},
        {&cropped, 180, {130, 170, 390, 510}}, {&cropped, 270, {140, 180, 380, 540}},
        {&offset, 0, {-90, 40, 270, 722}},     {&offset, 90, {-80, 10, 260, 712}},
        {&offset, 180, {-70, 20, 290, 702}},   {&offset, 270, {-60, 30, 280, 732}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rotation) + (c.page == &cropped ? " cropped" : " offset"));
        PageSpec spec = *c.page;
        spec.rotation = c.rotation;
        const auto document = loadPDF(buildPdf({spec}));
        // At 90 and 270 the page is shown turned, so the rendered width is the box's height and
        // the rendered height its width.
        const bool turned = c.rotation % 180 != 0;
        const double width = c.expected.urx - c.expected.llx;
        const double height = c.expected.ury - c.expected.lly;
        const int shownWidth = static_cast<int>(turned ? height : width);
        const int shownHeight = static_cast<int>(turned ? width : height);

        // The tool and the batch configuration set the same box.
        const auto bytes = cropPDFAsync(*document, kExampleMargins);
        expectBox(*inspectPages(bytes)[0].cropBox, c.expected);
        CropSettings batch;
        batch.base = kExampleMargins;
        // Batch settings with only base margins must give the same box as cropPDFAsync.
        expectBox(*inspectPages(applyCropSettings(*document, batch))[0].cropBox, c.expected);

        RenderOptions atScaleOne;
        atScaleOne.scale = 1;
        // At scale 1 a pixel is a point, so the raster has the box's size; all white means none of
        // the black outside the visible box came back.
        const Raster shown = renderPage(*loadPDF(bytes), 1, atScaleOne);
        EXPECT_EQ(shown.width, shownWidth);
        EXPECT_EQ(shown.height, shownHeight);
        EXPECT_TRUE(allWhite(shown));

        // The cropped preview is a page of exactly that area.
        const auto previewPages = inspectPages(cropPageToPDF(*document, 1, kExampleMargins));
        // The preview page is placed at the origin with the crop box's width and height.
        expectBox(previewPages[0].mediaBox, {0, 0, width, height});
        const Raster preview = cropPage(*document, 1, kExampleMargins, 1);
        EXPECT_EQ(preview.width, shownWidth);
        EXPECT_EQ(preview.height, shownHeight);
        EXPECT_TRUE(allWhite(preview));
    }
}

TEST(CropPdfAsync, LeavesPagesWithInvalidMarginsUncroppedAndReportsProgressPerBatch) {
    std::vector<PageSpec> specs(12, PageSpec{});
    // Page 4 shows 150 points across, less than the 200 taken by the left and right margins, so it
    // has no valid crop and is copied as it was without failing the document.
    specs[3] = PageSpec{.width = 200, .height = 200, .cropBox = Box{0, 0, 150, 150}};
    const auto document = loadPDF(buildPdf(specs));
    const CropBounds margins{.left = 100, .top = 20, .right = 100, .bottom = 20};
    std::vector<int> progress;
    CropOptions options;
    options.progress = [&progress](int percent) { progress.push_back(percent); };

    const auto pages = inspectPages(cropPDFAsync(*document, margins, options));

    ASSERT_EQ(pages.size(), 12u);
    // Default pages here are 612 × 792: 612 − 100 = 512 and 792 − 20 = 772.
    expectBox(*pages[0].cropBox, {100, 20, 512, 772});
    expectBox(*pages[3].cropBox, {0, 0, 150, 150});  // copied as it was
    // 42 and 83 are 5 and 10 of the 12 pages rounded to whole percent, and 100 comes twice at the
    // end.
    EXPECT_EQ(progress, (std::vector<int>{0, 42, 83, 100, 100}));
}

TEST(CropPdfAsync, CancellationEndsWithItsOwnMessage) {
    const auto document = loadPDF(buildPdf(12));
    CropOptions options;
    // Cancelled before the call starts.
    options.cancel.cancel();
    EXPECT_EQ(failure([&] { cropPDFAsync(*document, CropBounds{}, options); }), "Crop operation was cancelled");

    // Cancelled while the first batch is reported: no further batch is copied.
    CropOptions midway;
    std::vector<int> progress;
    // The report of 0 comes before any batch, so cancelling only on a positive percent lets the
    // first batch finish and be reported.
    midway.progress = [&](int percent) {
        progress.push_back(percent);
        if (percent > 0) midway.cancel.cancel();
    };
    EXPECT_EQ(failure([&] { cropPDFAsync(*document, CropBounds{}, midway); }), "Crop operation was cancelled");
    EXPECT_EQ(progress, (std::vector<int>{0, 42}));
}

TEST(CropPdfAsync, BatchSettingsWriteTheProducer) {
    const auto document = loadPDF(buildPdf(2));
    CropSettings settings;
    settings.mode = "odd-even";
    // Default bounds crop 20 points from each side here: page 1 gets (20, 20) to (612 − 20, 792 −
    // 20). Page 2, an even page, gets 50 points from each side.
    settings.base = CropBounds{};
    settings.even = CropBounds{.left = 50, .top = 50, .right = 50, .bottom = 50};
    CropOptions options;
    options.producer = "Vellora Batch Processor";
    const auto bytes = applyCropSettings(*document, settings, options);
    const auto pages = inspectPages(bytes);
    expectBox(*pages[0].cropBox, {20, 20, 592, 772});
    expectBox(*pages[1].cropBox, {50, 50, 562, 742});
    // The producer is looked for in the raw output bytes.
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("Vellora Batch Processor"), std::string::npos);
}

TEST(CropPdf, FailsForMarginsThatLeaveNoArea) {
    const auto document = loadPDF(buildPdf({PageSpec{}, PageSpec{.width = 100, .height = 792}}));
    // Page 2 is 100 wide: 100 − 40 − 100 = −40 wide and 792 − 10 − 12.5 = 769.5 high. So the whole
    // call fails, and the message numbers the page from 1.
    const CropBounds margins{.left = 40, .top = 10, .right = 100, .bottom = 12.5};
    EXPECT_EQ(failure([&] { cropPDF(*document, margins); }),
              "Failed to crop PDF: Invalid crop bounds for page 2: resulting dimensions would be -40x769.5");
    // With a per-page function, returning nullopt leaves a page with no crop box at all, even one
    // whose margins would fail.
    const auto pages = inspectPages(cropPDF(*document, [&](int index) {
        return index == 0 ? std::optional<CropBounds>(margins) : std::nullopt;
    }));
    expectBox(*pages[0].cropBox, {40, 12.5, 512, 782});
    EXPECT_FALSE(pages[1].cropBox.has_value());
}

TEST(CroppedText, StaysExtractable) {
    const auto document = loadPDF(buildPdf(2));
    EXPECT_NE(testing::extractText(cropPDFAsync(*document, CropBounds{})).find("Vellora test page"),
              std::string::npos);
    EXPECT_NE(testing::extractText(cropPageToPDF(*document, 2, CropBounds{})).find("Vellora test page"),
              std::string::npos);
}

TEST(CropPageToPdf, MakesAPageOfTheCropBoxShowingOnlyThatRegion) {
    // A black square at (100, 100)-(200, 200); margins cut 50 points off the left and bottom.
    const auto document = loadPDF(buildPdf({PageSpec{.content = testing::blackRectangle(100, 100, 100, 100)}}));
    const CropBounds margins{.left = 50, .top = 392, .right = 262, .bottom = 50};

    const auto pages = inspectPages(cropPageToPDF(*document, 1, margins));
    ASSERT_EQ(pages.size(), 1u);
    // The preview is 612 − 50 − 262 = 300 wide and 792 − 392 − 50 = 350 high.
    expectBox(pages[0].mediaBox, {0, 0, 300, 350});
    // The content is shifted by (−50, −50), so the crop box's corner (50, 50) lands on the origin.
    EXPECT_NE(pages[0].content.find("1 0 0 1 -50 -50 cm"), std::string::npos) << pages[0].content;

    // At scale 1 the square now spans x 50..150 and, from the top, y 200..300.
    const Raster preview = cropPage(*document, 1, margins, 1);
    ASSERT_EQ(preview.width, 300);
    ASSERT_EQ(preview.height, 350);
    // (100, 250) lies inside the square, (40, 250) to its left and (100, 190) above it.
    EXPECT_TRUE(testing::isBlack(preview, 100, 250));
    EXPECT_TRUE(testing::isWhite(preview, 40, 250));
    EXPECT_TRUE(testing::isWhite(preview, 100, 190));
}

TEST(CropPageToPdf, KeepsTheRotationOfTheSourcePage) {
    const auto document = loadPDF(buildPdf({PageSpec{.width = 600, .height = 800, .rotation = 90}}));
    const auto pages = inspectPages(cropPageToPDF(*document, 1, kExampleMargins));
    // The same 540 × 760 that computeCropBox gives at 90.
    expectBox(pages[0].mediaBox, {0, 0, 540, 760});
    EXPECT_EQ(pages[0].rotation, 90);
    const Raster preview = cropPage(*document, 1, kExampleMargins, 1);
    // Shown turned a quarter, the preview is 760 wide and 540 high.
    EXPECT_EQ(preview.width, 760);
    EXPECT_EQ(preview.height, 540);
}

TEST(CropPageToPdf, LeavesAPageWithoutContentBlank) {
    const auto document = loadPDF(buildPdf(1));
    // withQpdf reaches the document's QPDF directly, so the page can be left without /Contents.
    document->withQpdf([](QPDF& qpdf) { QPDFObjectHandle page = qpdf.getAllPages().front();
        page.removeKey("/Contents");
    });
    // Drawn at half scale and sampled every seventh pixel in each direction.
    const Raster preview = cropPage(*document, 1, CropBounds{}, 0.5);
    ASSERT_GT(preview.width, 0);
    for (int y = 0; y < preview.height; y += 7) {
        for (int x = 0; x < preview.width; x += 7) ASSERT_TRUE(testing::isWhite(preview, x, y));
    }
}

TEST(CropPageToPdf, RefusesBadPagesAndMargins) {
    const auto document = loadPDF(buildPdf(3));
    // Page numbers count from 1, so 4 of 3 pages and 0 are both refused; each message carries the
    // caller's own prefix.
    EXPECT_EQ(failure([&] { cropPageToPDF(*document, 4, CropBounds{}); }),
              "Failed to generate cropped PDF preview: Invalid page number: 4");
    EXPECT_EQ(failure([&] { cropPage(*document, 0, CropBounds{}); }),
              "Failed to generate cropped preview: Invalid page number: 0");
    // 612 − 300 − 400 = −88 wide and 792 − 400 − 400 = −8 high; unlike cropPDF, these messages
    // name no page.
    const CropBounds tooWide{.left = 300, .top = 400, .right = 400, .bottom = 400};
    EXPECT_EQ(failure([&] { cropPage(*document, 1, tooWide); }),
              "Failed to generate cropped preview: Invalid crop bounds: resulting dimensions would be -88x-8");
    EXPECT_EQ(failure([&] { cropPageToPDF(*document, 1, tooWide); }),
              "Failed to generate cropped PDF preview: Invalid crop bounds: resulting dimensions would be -88x-8");
}

}  // namespace
}  // namespace vellora::engine

namespace vellora::engine {
namespace {

TEST(FlattenCroppedPdf, ReplacesEachPageByAnImageOfTheRegionInsideTheMargins) {
    const auto input = buildPdf(2);
    FlattenCroppedOptions options;
    options.scale = 1;
    const auto flattened = flattenCroppedPDF(input, options);

    const auto pages = inspectPages(flattened);
    ASSERT_EQ(pages.size(), 2u);
    // The visible box is the crop box, else the media box. 572 × 752 is 612 × 792 less 20 points
    // on each side.
    const Box visible = pages[0].cropBox.value_or(pages[0].mediaBox);
    EXPECT_DOUBLE_EQ(visible.urx - visible.llx, 572);
    EXPECT_DOUBLE_EQ(visible.ury - visible.lly, 752);
    // The text is gone from the text layer because each page is now an image.
    EXPECT_EQ(testing::extractText(flattened).find("Vellora"), std::string::npos);
    // The text survives as pixels: the region is drawn, not left blank.
    const Raster page = renderPage(*loadPDF(flattened), 1, RenderOptions{.maxWidth = {}, .maxHeight = {}, .scale = 1});
    bool inked = false;
    // Searches a band near the top of page 1 for any black pixel and stops at the first.
    for (int y = 60; y < 110 && !inked; ++y) {
        for (int x = 40; x < 260 && !inked; ++x) inked = testing::isBlack(page, x, y);
    }
    EXPECT_TRUE(inked);
}

TEST(FlattenCroppedPdf, FailsForInvalidMarginsAndWhenCancelled) {
    const auto input = buildPdf(1);
    FlattenCroppedOptions options;
    // 612 − 400 − 400 = −188 wide, while the height keeps all 792.
    options.cropBounds = CropBounds{.left = 400, .top = 0, .right = 400, .bottom = 0};
    EXPECT_EQ(failure([&] { flattenCroppedPDF(input, options); }),
              "Failed to flatten PDF: Invalid crop bounds for page 1: resulting dimensions would be -188x792");

    FlattenCroppedOptions cancelled;
    cancelled.cancel.cancel();
    // Cancelled before it starts.
    EXPECT_EQ(failure([&] { flattenCroppedPDF(input, cancelled); }), "Flattening cancelled");

    FlattenCroppedOptions midway;
    midway.scale = 1;
    // Cancels at the first progress report, so the four-page document stops before it is done.
    midway.progress = [&midway](int) { midway.cancel.cancel(); };
    EXPECT_EQ(failure([&] { flattenCroppedPDF(buildPdf(4), midway); }), "Flattening cancelled");
}

}  // namespace
}  // namespace vellora::engine
