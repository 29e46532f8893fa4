/*
 * Tests the rendering entry points: renderPage, which picks its scale from RenderOptions,
 * renderPageThumbnail, which fits a width, and renderPageFromProxy, which works over a proxy from
 * getPDFDocumentProxy. The tests check raster sizes, the page's rotation, crop box, blank pages,
 * annotations and text, and how errors are wrapped. They also cover shadings and Type 3 glyphs
 * that need the pixel backend, that rendering leaves the serialized document unchanged, and that
 * proxy renders match the one-shot renders for loaded, edited and repaired documents.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include "damaged_fixtures.hpp"
#include "drawing_fixtures.hpp"
#include "fixtures.hpp"
#include "vellora/engine/core/error.hpp"
#include "vellora/engine/core/pdf_service.hpp"

namespace vellora::engine {
namespace {

using testing::Box;
using testing::PageSpec;
using testing::blackRectangle;
using testing::buildPdf;
using testing::isBlack;
using testing::isWhite;

TEST(RenderPage, ChoosesTheScaleByTheRule) {
    struct Case {
        const char* name;
        RenderOptions options;
        int width;
        int height;
    };
    // The fixture page is 612 x 792. With maxWidth 150 the ratio is 0.245, raised to 0.5, giving
    // 306 x 396. With 5000 the ratio is 8.2, lowered to 2. For 900 and 1200 the ratios are 1.4706
    // and 1.515, so 1.4706 wins and the height is 792 * 1.4706 = 1164.7, cut to 1164. An explicit
    // 3.0 ignores maxWidth and is not lowered to 2.
    const Case cases[] = {
        {"default 1.5", {}, 918, 1188},
        {"max width below the clamp renders at 0.5", {150.0, std::nullopt, std::nullopt}, 306, 396},
        {"max width above the clamp renders at 2", {5000.0, std::nullopt, std::nullopt}, 1224, 1584},
        {"width ratio is the smaller one", {900.0, 1200.0, std::nullopt}, 900, 1164},
        {"height ratio is the smaller one", {1000.0, 396.0, std::nullopt}, 306, 396},
        {"max height alone", {std::nullopt, 990.0, std::nullopt}, 765, 990},
        {"explicit scale wins over max width", {100.0, std::nullopt, 3.0}, 1836, 2376},
    };
    auto document = loadPDF(buildPdf(1));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Raster raster = renderPage(*document, 1, c.options);
        EXPECT_EQ(raster.width, c.width);
        EXPECT_EQ(raster.height, c.height);
        // 4 bytes per pixel, with no padding between rows.
        EXPECT_EQ(raster.pixels.size(), static_cast<std::size_t>(c.width) * c.height * 4);
    }
}

TEST(RenderPageThumbnail, FitsTheWidthAndCutsTheHeightDown) {
    auto document = loadPDF(buildPdf(1));
    // The default width is 150, so the scale is 150 / 612 = 0.245 and the height is 792 * 0.245 =
    // 194.1, cut down to 194.
    const Raster thumbnail = renderPageThumbnail(*document, 1);
    EXPECT_EQ(thumbnail.width, 150);
    EXPECT_EQ(thumbnail.height, 194);  // 194.1
    // No clamp for thumbnails: 2400 px is scale 3.9.
    EXPECT_EQ(renderPageThumbnail(*document, 1, 2400).width, 2400);
}

TEST(RenderPage, AppliesThePageRotation) {
    // A landscape page rotated by 90 degrees (clockwise) shows as portrait;
    // the mark at its top-left corner moves to the top-right.
    const PageSpec page{
        .width = 792, .height = 612, .rotation = 90, .content = blackRectangle(0, 512, 100, 100)};
    auto document = loadPDF(buildPdf({page}));
    // At scale 1 one pixel is one point, and the raster has the page's displayed, turned size.
    const Raster raster = renderPage(*document, 1, {std::nullopt, std::nullopt, 1.0});
    ASSERT_EQ(raster.width, 612);
    ASSERT_EQ(raster.height, 792);
    // The mark fills x 0..100 at the top of the landscape page. After the quarter turn it lands in
    // columns 512..612 and rows 0..100, so (560, 50) is black.
    EXPECT_TRUE(isBlack(raster, 560, 50));
    EXPECT_TRUE(isWhite(raster, 50, 50));

    // A width of 153 is scale 0.25, so the height is 792 * 0.25 = 198.
    const Raster thumbnail = renderPageThumbnail(*document, 1, 153);
    EXPECT_EQ(thumbnail.width, 153);
    EXPECT_EQ(thumbnail.height, 198);
}

TEST(RenderPage, ShowsOnlyTheCropBox) {
    // Crop box 100..400 x 100..500; the mark fills its top-left 100 x 100 corner,
    // the rest of the page outside the crop box is black and must not show.
    std::string content = blackRectangle(0, 0, 612, 100) + " " + blackRectangle(100, 400, 100, 100);
    const PageSpec page{.cropBox = Box{100, 100, 400, 500}, .content = content};
    auto document = loadPDF(buildPdf({page}));
    // The crop box is 300 x 400 points, so at scale 1 the raster is 300 x 400.
    const Raster raster = renderPage(*document, 1, {std::nullopt, std::nullopt, 1.0});
    ASSERT_EQ(raster.width, 300);
    ASSERT_EQ(raster.height, 400);
    EXPECT_TRUE(isBlack(raster, 10, 10));
    EXPECT_TRUE(isBlack(raster, 90, 90));
    // (110, 10) lies just right of the mark and (10, 110) just below it. The black strip at y
    // 0..100 lies below the crop box and never shows.
    EXPECT_TRUE(isWhite(raster, 110, 10));
    EXPECT_TRUE(isWhite(raster, 10, 110));
    EXPECT_TRUE(isWhite(raster, 299, 399));
}

TEST(RenderPage, FillsABlankPageWithOpaqueWhite) {
    auto document = loadPDF(buildPdf(1, PageSpec{.width = 200, .height = 100, .content = ""}));
    const Raster raster = renderPage(*document, 1, {std::nullopt, std::nullopt, 1.0});
    ASSERT_EQ(raster.pixels.size(), 200u * 100u * 4u);
    // Every byte, the fourth of each pixel included, must be 255.
    for (std::uint8_t value : raster.pixels) ASSERT_EQ(value, 255);
}

TEST(RenderPage, DrawsAnnotationAppearances) {
    const PageSpec page{.width = 200, .height = 100, .content = "", .annotation = Box{20, 20, 60, 80}};
    auto document = loadPDF(buildPdf({page}));
    const Raster raster = renderPage(*document, 1, {std::nullopt, std::nullopt, 1.0});
    // The annotation box spans x 20..60 and y 20..80 in page space.
    EXPECT_TRUE(isBlack(raster, 40, 50));   // inside (y flipped: 100 - 50)
    EXPECT_TRUE(isWhite(raster, 100, 50));  // beside it
}

TEST(RenderPage, DrawsTextInBlack) {
    auto document = loadPDF(buildPdf(1));
    const Raster raster = renderPage(*document, 1);
    int dark = 0;
    for (int y = 0; y < raster.height; ++y) {
        for (int x = 0; x < raster.width; ++x) dark += isBlack(raster, x, y) ? 1 : 0;
    }
    // Counts the black pixels that the default fixture's text leaves at the default scale of 1.5.
    // A count above 500 shows that text was drawn.
    EXPECT_GT(dark, 500);
}

TEST(RenderPage, WrapsFailuresWithThePageNumber) {
    auto document = loadPDF(buildPdf(2));
    struct Case {
        const char* name;
        std::function<void()> call;
        std::string prefix;
    };
    // Page 3 of a two-page document and page 0 both fail. Each message must start with the
    // operation and the page number, followed by the cause.
    const Case cases[] = {
        {"render", [&] { renderPage(*document, 3); }, "Failed to render page 3: "},
        {"thumbnail", [&] { renderPageThumbnail(*document, 0); }, "Failed to render thumbnail for page 0: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.call();
            ADD_FAILURE() << "no error";
        } catch (const EngineError& error) {
            const std::string message = error.what();
            // rfind with position 0 matches only at the start, so 0 means the message begins with
            // the prefix.
            EXPECT_EQ(message.rfind(c.prefix, 0), 0u) << message;
            // Some cause text must follow the prefix.
            EXPECT_GT(message.size(), c.prefix.size());
        }
    }
}

// Pages of function-based shadings that the Cairo backend cuts into millions of patches or
// into a grid that never ends (minutes, gigabytes, or no end at all): each is drawn, all over
// in the shading's colour, as pdftoppm draws it.
TEST(RenderPage, DrawsFunctionShadingsWhateverTheirGrid) {
    using testing::ShadingUse;
    struct Case {
        const char* name;
        std::string domain, matrix;
        double shrink;
        ShadingUse use;
    };
    const Case cases[] = {
        {"a domain of the page's size at one unit each", "[0 1 0 1]", "[612 0 0 792 0 0]", 1, ShadingUse::Directly},
        {"a domain of 48 million patches", "[0 61200 0 79200]", "[1 0 0 1 0 0]", 0.01, ShadingUse::Directly},
        {"a mirrored matrix", "[0 612 0 792]", "[-1 0 0 1 612 0]", 1, ShadingUse::Directly},
        {"a pattern in a form", "[0 61200 0 79200]", "[1 0 0 1 0 0]", 0.01, ShadingUse::PatternInForm},
        {"an annotation's appearance", "[0 612 0 792]", "[-1 0 0 1 612 0]", 1, ShadingUse::AnnotationFill},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto document = loadPDF(testing::buildFunctionShadingPdf(c.domain, c.matrix, c.shrink, c.use));
        // Scale 0.5 gives a 306 x 396 raster, small enough to sample.
        const Raster raster = renderPage(*document, 1, RenderOptions{.maxWidth = {}, .maxHeight = {}, .scale = 0.5});
        ASSERT_EQ(raster.width, 306);
        // The samples lie near the top-left corner, at the centre (half of 306 x 396) and near the
        // bottom-right corner. Each RGB channel must be within 2 of kShadingRgb everywhere.
        for (const auto& [x, y] : {std::pair{20, 20}, std::pair{153, 198}, std::pair{290, 380}}) {
            const std::uint8_t* pixel = raster.row(y) + 4 * x;
            for (int channel = 0; channel < 3; ++channel) {
                EXPECT_NEAR(pixel[channel], testing::kShadingRgb[channel], 2) << x << "," << y;
            }
        }
    }
}

// Cairo refuses a Type 3 glyph that draws itself ("invalid matrix (not invertible)"); the glyph's
// square is drawn as pdftoppm draws it, and no library text reaches the user.
TEST(RenderPage, DrawsAType3GlyphThatDrawsItself) {
    auto document = loadPDF(testing::buildSelfDrawingType3Pdf());
    const Raster raster = renderPage(*document, 1, RenderOptions{.maxWidth = {}, .maxHeight = {}, .scale = 1});
    // Scale 1 and a 792-point-high page, so row = 792 - y. Points inside the glyph's square are
    // black, and points just left and right of it are white.
    EXPECT_TRUE(isBlack(raster, 200, 792 - 400));
    EXPECT_TRUE(isBlack(raster, 110, 792 - 310));
    EXPECT_TRUE(isWhite(raster, 90, 792 - 400));
    EXPECT_TRUE(isWhite(raster, 310, 792 - 400));

    // Turned a quarter clockwise, the square shows where Cairo would put it: unrotated (x, y) at
    // column y, row x.
    const Raster turned = renderPage(*loadPDF(testing::buildSelfDrawingType3Pdf(90)), 1,
                                     RenderOptions{.maxWidth = {}, .maxHeight = {}, .scale = 1});
    // The portrait page turned a quarter shows 792 wide.
    ASSERT_EQ(turned.width, 792);
    EXPECT_TRUE(isBlack(turned, 400, 200));
    EXPECT_TRUE(isWhite(turned, 200, 400));
    EXPECT_TRUE(isWhite(turned, 400, 320));
}

TEST(RenderPage, LeavesTheDocumentUnchanged) {
    auto document = loadPDF(buildPdf(2));
    // The serialized bytes before and after both renders must be equal.
    const auto before = document->serialize();
    renderPage(*document, 1);
    renderPageThumbnail(*document, 2);
    EXPECT_EQ(document->serialize(), before);
}

TEST(RenderPageFromProxy, RendersTheSamePixelsAsTheOneShotThumbnail) {
    auto document = loadPDF(buildPdf(2));
    auto proxy = getPDFDocumentProxy(*document);
    ASSERT_EQ(proxy->pageCount(), 2);
    // A width of 300 from the proxy must give the same pixels as the one-shot thumbnail of the
    // same page.
    const Raster fromProxy = renderPageFromProxy(*proxy, 2, 300);
    const Raster oneShot = renderPageThumbnail(*document, 2, 300);
    EXPECT_EQ(fromProxy.width, 300);
    EXPECT_EQ(fromProxy.pixels, oneShot.pixels);
}

// The proxy of a document shows the document as it is at the time, page for page: as loaded,
// after an edit of its object model, and as repaired when only the rasteriser finds its pages.
TEST(RenderPageFromProxy, ShowsTheDocumentAsItIsWhenTheProxyOpens) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> pdf;
        std::function<void(QPDF&)> edit;
        int pageCount;
        ViewportSize firstPage;
    };
    // The viewport size is the page as displayed, so a 792 x 612 page with rotation 90 reports 612
    // x 792. The edit sets a 300 x 200 media box and a 90 turn, so the first page reports 200 x
    // 300.
    const Case cases[] = {
        {"as loaded", buildPdf({PageSpec{.width = 792, .height = 612, .rotation = 90}, PageSpec{}}), nullptr, 2,
         {612, 792, 90}},
        {"a page resized and turned after loading", buildPdf(2),
         [](QPDF& qpdf) {
             auto page = QPDFPageDocumentHelper(qpdf).getAllPages().front().getObjectHandle();
             page.replaceKey("/MediaBox", QPDFObjectHandle::parse("[0 0 300 200]"));
             page.replaceKey("/Rotate", QPDFObjectHandle::newInteger(90));
         },
         2, {200, 300, 90}},
        {"repaired by the rasteriser", testing::rootOnlyInAnEarlierTrailer(), nullptr, 4, {200, 300, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto document = loadPDF(c.pdf);
        // The edit runs before the proxy opens, so the proxy must already see it.
        if (c.edit) document->withQpdf(c.edit);
        auto proxy = getPDFDocumentProxy(*document);
        ASSERT_EQ(proxy->pageCount(), c.pageCount);
        const ViewportSize first = proxy->viewportSize(1);
        EXPECT_DOUBLE_EQ(first.width, c.firstPage.width);
        EXPECT_DOUBLE_EQ(first.height, c.firstPage.height);
        EXPECT_EQ(first.rotation, c.firstPage.rotation);
        const Raster oneShot = renderPageThumbnail(*document, 1, 100);
        // Proxy and one-shot renders must agree in every case, the repaired document included.
        EXPECT_EQ(renderPageFromProxy(*proxy, 1, 100).pixels, oneShot.pixels);
    }
}

TEST(RenderPageFromProxy, PassesRasteriserErrorsThroughUnwrapped) {
    auto proxy = getPDFDocumentProxy(*loadPDF(buildPdf(2)));
    try {
        renderPageFromProxy(*proxy, 5, 100);
        ADD_FAILURE() << "no error";
    } catch (const EngineError& error) {
        // The rasteriser's own message arrives exactly, without the "Failed to render" prefix that
        // renderPage adds.
        EXPECT_EQ(std::string(error.what()), "Invalid page number: 5. Document has 2 pages.");
    }
}

}  // namespace
}  // namespace vellora::engine
