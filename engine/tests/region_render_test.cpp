/*
 * Checks that PdfProxy::renderRegion gives, pixel for pixel, the same rectangle as a whole-page
 * render at the same fixed scale. The helper cut builds the expected raster by copying 4-byte
 * pixels out of the whole render. The tests cover a page drawn only by the pixel backend, plain,
 * rotated and cropped pages, regions that run past the page's edges, an empty region and a
 * cancelled token.
 */
#include <gtest/gtest.h>

#include "drawing_fixtures.hpp"
#include "fixtures.hpp"
#include "vellora/engine/core/error.hpp"
#include "vellora/engine/core/pdf_proxy.hpp"

namespace vellora::engine {
namespace {

using testing::Box;
using testing::PageSpec;

// The region's pixels as the whole-page render has them; outside the page, white.
Raster cut(const Raster& page, const PixelRect& region) {
    // Every byte starts at 255, so any part of the region that lies off the page stays white.
    Raster out(region.width, region.height, 255);
    for (int y = 0; y < region.height; ++y) {
        for (int x = 0; x < region.width; ++x) {
            const int px = region.left + x;
            const int py = region.top + y;
            // For region {-20, -30, 300, 200}, column x = 0 maps to px = -20 and is skipped, so
            // the first 20 columns and the first 30 rows keep their white.
            if (px < 0 || py < 0 || px >= page.width || py >= page.height) continue;
            // Pixels are 4 bytes each, so pixel px begins at byte px * 4 of its row.
            std::copy_n(page.row(py) + px * 4, 4, out.row(y) + x * 4);
        }
    }
    return out;
}

// A page that only the pixel backend draws gives its regions from the same place, also one
// that starts before the page's corner.
TEST(RenderRegion, MatchesTheWholePageRenderOnAPageCairoCannotDraw) {
    auto proxy = PdfProxy::open(testing::buildSelfDrawingType3Pdf());
    const double scale = 2.5;
    const Raster whole = proxy->render(1, fixedScale(scale));
    for (const auto& region : std::vector<PixelRect>{{200, 700, 640, 410}, {-20, -30, 300, 200}, {700, 1200, 200, 200}}) {
        SCOPED_TRACE("region at " + std::to_string(region.left) + ", " + std::to_string(region.top));
        EXPECT_EQ(proxy->renderRegion(1, scale, region).pixels, cut(whole, region).pixels);
    }
}

TEST(RenderRegion, MatchesTheSameRectangleOfTheWholePageRender) {
    // Rotated and cropped pages too: the region is taken from the page as displayed.
    const std::vector<PageSpec> pages{
        PageSpec{.content = testing::blackRectangle(100, 500, 200, 100) + " BT /F1 30 Tf 72 700 Td (Region) Tj ET"},
        PageSpec{.width = 792, .height = 612, .cropBox = Box{40, 30, 700, 600}, .rotation = 90,
                 .content = testing::blackRectangle(50, 40, 300, 80)},
    };
    auto proxy = PdfProxy::open(testing::buildPdf(pages));
    const double scale = 2.5;
    // On page 1 (612 x 792 at 2.5 gives 1530 x 1980) the last region runs 70 columns past the
    // right edge. On page 2 the 660 x 570 crop box, turned 90, shows 570 x 660, which gives 1425 x
    // 1650. Its rows 1900 onward lie wholly below that page, so the expected pixels are all white.
    const std::vector<PixelRect> regions{{200, 300, 640, 410}, {0, 0, 17, 9}, {1400, 1900, 200, 200}};
    for (int page = 1; page <= 2; ++page) {
        const Raster whole = proxy->render(page, fixedScale(scale));
        for (const auto& region : regions) {
            SCOPED_TRACE("page " + std::to_string(page) + " region at " + std::to_string(region.left));
            const Raster part = proxy->renderRegion(page, scale, region);
            // The result has the region's size even where the region runs past the page.
            ASSERT_EQ(part.width, region.width);
            ASSERT_EQ(part.height, region.height);
            EXPECT_EQ(part.pixels, cut(whole, region).pixels);
        }
    }
}

TEST(RenderRegion, RefusesAnEmptyRegionAndHonoursCancellation) {
    auto proxy = PdfProxy::open(testing::buildPdf(1));
    // A region of zero width is refused with an EngineError.
    EXPECT_THROW(proxy->renderRegion(1, 2, {0, 0, 0, 10}), EngineError);
    CancelToken cancel;
    // The token is cancelled before the call, so the render must stop with an error that
    // isCancellation recognises.
    cancel.cancel();
    try {
        proxy->renderRegion(1, 2, {0, 0, 10, 10}, cancel);
        // Reached only if renderRegion returned normally.
        ADD_FAILURE() << "no error";
    } catch (const EngineError& error) {
        EXPECT_TRUE(isCancellation(error)) << error.what();
    }
}

}  // namespace
}  // namespace vellora::engine
