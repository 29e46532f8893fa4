#include <gtest/gtest.h>

#include <vector>

#include "vellora/engine/core/raster_budget.hpp"

namespace vellora::engine {
namespace {

constexpr ViewportSize kLetter{612, 792, 0};

TEST(RasterBudget, ARasterCostsFourBytesAPixelAtTheScaleItsRuleChooses) {
    // 612 x 792 points at 6 pixels a point: 3672 x 4752 pixels.
    EXPECT_EQ(rasterBytes(kLetter, fixedScale(6)), std::size_t{3672} * 4752 * 4);
    // A page too large for its scale is drawn within the pixel budget, and costs no more.
    EXPECT_LE(rasterBytes({20000, 20000, 0}, withinPixelBudget(6)), std::size_t(kMaxRasterPixels) * 4);
    // A scale the render refuses (a page of no width fitted to a width) costs nothing.
    EXPECT_EQ(rasterBytes({0, 792, 0}, fitToWidth(50)), 0u);
    EXPECT_EQ(largestRasterBytes({kLetter, {1224, 792, 0}, {100, 100, 0}}, fixedScale(1)), std::size_t{1224} * 792 * 4);
    EXPECT_EQ(largestRasterBytes({}, fixedScale(1)), 0u);
}

TEST(RasterBudget, PagesInFlightFollowTheirRasterSizeNotTheCoreCount) {
    const std::size_t letterAtSix = rasterBytes(kLetter, fixedScale(6));  // about 70 MB
    struct Case {
        unsigned threads;
        int window;
        std::size_t bytesPerPage;
        unsigned threadsRun;
        int windowAllowed;
    };
    const std::vector<Case> cases = {
        {15, 30, letterAtSix, 3, 3},                  // large pages: three at once, on three threads
        {64, 128, letterAtSix, 3, 3},                 // the same on any number of cores
        {2, 4, letterAtSix, 2, 3},                    // fewer cores than the budget allows
        {15, 30, std::size_t{50} * 65 * 4, 15, 30},   // small pages: every core, the full window
        {15, 30, kRastersInFlightBytes * 2, 1, 1},    // one page over the budget still runs, alone
        {15, 30, 0, 15, 30},                          // nothing to draw
        {0, 0, letterAtSix, 1, 1},                    // never less than one
    };
    for (const auto& c : cases) {
        const PagesInFlight got = pagesInFlight(c.threads, c.window, c.bytesPerPage);
        EXPECT_EQ(got.threads, c.threadsRun) << c.threads << " threads, " << c.bytesPerPage << " bytes";
        EXPECT_EQ(got.window, c.windowAllowed) << c.threads << " threads, " << c.bytesPerPage << " bytes";
        if (got.window > 1) EXPECT_LE(static_cast<std::size_t>(got.window) * c.bytesPerPage, kRastersInFlightBytes);
    }
}

}  // namespace
}  // namespace vellora::engine
