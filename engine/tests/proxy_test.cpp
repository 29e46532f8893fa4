/*
 * Tests that PdfProxy renders give the same pixels as rendering one page at a time, whether each
 * thread has its own proxy or several threads share one proxy. Cancellation is checked before a
 * render starts, while the page is being drawn, through the plain renderPage service, and for
 * renders still queued when the proxy is destroyed. After a cancelled render the proxy must keep
 * rendering correctly. The last test checks the viewport of a rotated page at scale 1.
 */
#include <gtest/gtest.h>

#include <future>

#include "fixtures.hpp"
#include "vellora/engine/core/error.hpp"
#include "vellora/engine/core/pdf_service.hpp"

namespace vellora::engine {
namespace {

using testing::buildTextPdf;

TEST(PdfProxy, ProxiesOnSeveralThreadsRenderTheSamePixelsAsOneAtATime) {
    const auto bytes = buildTextPdf(4);
    std::vector<Raster> expected;
    {
        // The reference proxy lives only in this block, so it is gone before the threaded proxies
        // open.
        auto proxy = PdfProxy::open(bytes);
        for (int page = 1; page <= 4; ++page) expected.push_back(proxy->render(page, fixedScale(1.5)));
    }

    constexpr int kThreads = 4;
    std::vector<std::future<std::vector<Raster>>> results;
    for (int t = 0; t < kThreads; ++t) {
        // bytes is captured by reference, and it outlives every task because each future is read
        // with get() before the test returns.
        results.push_back(std::async(std::launch::async, [&bytes, t] {
            auto proxy = PdfProxy::open(bytes);
            std::vector<Raster> rasters;
            // Each thread walks the pages in a different order.
            for (int i = 0; i < 4; ++i) rasters.push_back(proxy->render((i + t) % 4 + 1, fixedScale(1.5)));
            return rasters;
        }));
    }
    for (int t = 0; t < kThreads; ++t) {
        const auto rasters = results[t].get();
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE("thread " + std::to_string(t) + " render " + std::to_string(i));
            // Thread t's render i drew page (i + t) % 4 + 1, which is expected[(i + t) % 4]. For t
            // = 2 and i = 3 that is page 2, expected[1].
            EXPECT_EQ(rasters[i].pixels, expected[(i + t) % 4].pixels);
        }
    }
}

TEST(PdfProxy, OneProxyServesCallsFromSeveralThreads) {
    auto proxy = PdfProxy::open(buildTextPdf(2));
    const Raster expected = proxy->render(2, fitToWidth(200));
    std::vector<std::future<Raster>> renders;
    // All four tasks call render on the same proxy, which is captured by reference and kept alive
    // until each result is taken.
    for (int t = 0; t < 4; ++t) {
        renders.push_back(
            std::async(std::launch::async, [&proxy] { return proxy->render(2, fitToWidth(200)); }));
    }
    for (auto& render : renders) EXPECT_EQ(render.get().pixels, expected.pixels);
}

TEST(PdfProxy, CancelledRenderEndsWithCancellation) {
    auto proxy = PdfProxy::open(buildTextPdf(1));
    CancelToken token;
    token.cancel();
    try {
        proxy->render(1, fixedScale(1), token);
        ADD_FAILURE() << "no error";
    } catch (const EngineError& error) {
        EXPECT_TRUE(isCancellation(error)) << error.what();
    }
    // The proxy keeps working for other renders.
    EXPECT_EQ(proxy->render(1, fixedScale(1)).width, 612);
}

TEST(PdfProxy, CancellingWhileThePageIsDrawnEndsWithoutAResult) {
    auto proxy = PdfProxy::open(buildTextPdf(1));
    const Raster expected = proxy->render(1, fixedScale(6));

    // The scale is asked for on the proxy's thread once the page is read, just before it is
    // drawn: a cancel from there arrives as the drawing starts, on any machine.
    CancelToken token;
    // mutable lets the rule call cancel() on its captured copy of the token. Returning 6.0 keeps
    // the attempted draw at the same scale as expected.
    const ScaleRule cancelAsTheDrawingStarts = [token](const ViewportSize&) mutable {
        token.cancel();
        return 6.0;
    };
    try {
        proxy->render(1, cancelAsTheDrawingStarts, token);
        ADD_FAILURE() << "a page came back";
    } catch (const EngineError& error) {
        EXPECT_TRUE(isCancellation(error)) << error.what();
    }
    // Stopping a page midway leaves nothing behind in the rasteriser.
    EXPECT_EQ(proxy->render(1, fixedScale(6)).pixels, expected.pixels);
}

TEST(PdfProxy, CancellationPassesThroughTheServiceUnwrapped) {
    auto document = loadPDF(buildTextPdf(1));
    CancelToken token;
    token.cancel();
    try {
        renderPage(*document, 1, {}, token);
        ADD_FAILURE() << "no error";
    } catch (const EngineError& error) {
        EXPECT_TRUE(isCancellation(error)) << error.what();
        // The message must not carry a "Failed to" prefix, so the service passes the cancellation
        // on instead of reporting it as a failure.
        EXPECT_EQ(std::string(error.what()).find("Failed to"), std::string::npos) << error.what();
    }
}

TEST(PdfProxy, DestroyingTheProxySettlesEveryQueuedRender) {
    auto proxy = PdfProxy::open(buildTextPdf(3));
    std::vector<std::future<Raster>> renders;
    // Eight renders are queued over pages 1, 2, 3, 1, 2, 3, 1, 2 at scale 3, so any that finish
    // must be 612 * 3 = 1836 pixels wide.
    for (int i = 0; i < 8; ++i) renders.push_back(proxy->renderAsync(i % 3 + 1, fixedScale(3)));
    // Resetting the pointer destroys the proxy while renders are still queued. Every future must
    // still become ready, holding either a raster or a cancellation.
    proxy.reset();
    int cancelled = 0;
    for (auto& render : renders) {
        try {
            EXPECT_EQ(render.get().width, 1836);
        } catch (const EngineError& error) {
            EXPECT_TRUE(isCancellation(error)) << error.what();
            ++cancelled;
        }
    }
    // The worker finishes at most the render it had started.
    EXPECT_GE(cancelled, 7);
}

TEST(PdfProxy, ReportsTheRotatedViewportAtScaleOne) {
    auto proxy =
        PdfProxy::open(testing::buildPdf({testing::PageSpec{.width = 792, .height = 612, .rotation = 270}}));
    // The page is 792 by 612 points turned 270 degrees, so the reported size swaps to 612 wide by
    // 792 high.
    const ViewportSize size = proxy->viewportSize(1);
    EXPECT_DOUBLE_EQ(size.width, 612);
    EXPECT_DOUBLE_EQ(size.height, 792);
}

}  // namespace
}  // namespace vellora::engine
