#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "pixels.hpp"
#include "vellora/engine/effects/effects.hpp"

namespace vellora::engine {
namespace {

using testing::pixelAt;
using testing::Rgba;

// Rows and columns holding any ink (a pixel darker than 128 in red).
struct InkSpan {
    int first = -1, last = -1;
    void add(int i) {
        if (first < 0) first = i;
        last = i;
    }
};

// Maximal runs of rows with ink, top to bottom.
std::vector<InkSpan> inkRowRuns(const Raster& raster) {
    std::vector<InkSpan> runs;
    bool inRun = false;
    for (int y = 0; y < raster.height; ++y) {
        bool ink = false;
        for (int x = 0; x < raster.width && !ink; ++x) ink = pixelAt(raster, x, y).r < 128;
        if (ink && !inRun) runs.emplace_back();
        if (ink) runs.back().add(y);
        inRun = ink;
    }
    return runs;
}

InkSpan inkColumns(const Raster& raster) {
    InkSpan span;
    for (int x = 0; x < raster.width; ++x) {
        for (int y = 0; y < raster.height; ++y) {
            if (pixelAt(raster, x, y).r < 128) {
                span.add(x);
                break;
            }
        }
    }
    return span;
}

Raster textOnWhite(int width, int height, const std::string& text, double fontSize) {
    Raster area = testing::filledRaster(width, height, testing::kWhite);
    applyEffect(area, {.method = "add-text", .text = text, .fontSize = fontSize});
    return area;
}

// Three lines of size 20 make a block 3.6 x 20 = 72 high, centred: the middle
// line sits exactly where a single line does (both tops at (h - 24) / 2) and
// the others exactly 1.2 x 20 = 24 pixels above and below.
TEST(AddText, ThreeLinesAreCentredAsOneBlock) {
    const Raster single = textOnWhite(200, 160, "H", 20);
    const Raster three = textOnWhite(200, 160, "H\nH\nH", 20);
    const std::vector<InkSpan> one = inkRowRuns(single);
    const std::vector<InkSpan> lines = inkRowRuns(three);
    ASSERT_EQ(one.size(), 1u);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].first, one[0].first);
    EXPECT_EQ(lines[1].last, one[0].last);
    EXPECT_EQ(lines[0].first, one[0].first - 24);
    EXPECT_EQ(lines[2].first, one[0].first + 24);
    // The letter lies inside its line box, which starts at (160 - 24) / 2 = 68.
    EXPECT_GE(one[0].first, 68);
    EXPECT_LE(one[0].last, 68 + 24);
}

// Lines are centred on x = w / 2 each.
TEST(AddText, LinesAreCentredHorizontally) {
    const Raster area = textOnWhite(301, 60, "HHHHHH", 24);
    const InkSpan columns = inkColumns(area);
    ASSERT_GE(columns.first, 0);
    EXPECT_NEAR(columns.first + columns.last, 300, 2);
}

// A block taller than the area starts above it: of three lines of size 40 in
// 60 pixels (block 144 high, first top at -42) only the middle line, at the
// same rows as a single line, is whole; the others are cut off by the edges.
TEST(AddText, TallBlockStartsAboveTheArea) {
    const std::vector<InkSpan> single = inkRowRuns(textOnWhite(200, 60, "H", 40));
    const std::vector<InkSpan> three = inkRowRuns(textOnWhite(200, 60, "H\nH\nH", 40));
    ASSERT_EQ(single.size(), 1u);
    ASSERT_FALSE(three.empty());
    bool middleFound = false;
    for (const InkSpan& run : three) middleFound |= run.first == single[0].first && run.last == single[0].last;
    EXPECT_TRUE(middleFound);
}

TEST(AddText, ClearBackgroundPaintsWhiteFirst) {
    Raster area = testing::filledRaster(20, 10, {200, 0, 0, 255});
    applyEffect(area, {.method = "add-text", .text = "", .fontSize = 12, .clearBackground = true});
    EXPECT_EQ(pixelAt(area, 0, 0), testing::kWhite);
    EXPECT_EQ(pixelAt(area, 19, 9), testing::kWhite);

    Raster kept = testing::filledRaster(20, 10, {200, 0, 0, 255});
    applyEffect(kept, {.method = "add-text", .text = "", .fontSize = 12});
    EXPECT_EQ(pixelAt(kept, 0, 0), (Rgba{200, 0, 0, 255}));
}

// The text is black and drawn over the area's own pixels.
TEST(AddText, BlackTextOverTheArea) {
    Raster area = testing::filledRaster(120, 40, {0, 0, 255, 255});
    applyEffect(area, {.method = "add-text", .text = "HI", .fontSize = 30});
    bool black = false;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 120; ++x) black |= pixelAt(area, x, y) == testing::kBlack;
    }
    EXPECT_TRUE(black);
    EXPECT_EQ(pixelAt(area, 0, 0), (Rgba{0, 0, 255, 255}));
}

// Bytes that are not UTF-8 are drawn as the replacement character, not
// dropped with the rest of the line.
TEST(AddText, InvalidUtf8IsReplaced) {
    const Raster replaced = textOnWhite(120, 40, "A\xff" "B", 20);
    const Raster expected = textOnWhite(120, 40, "A\xef\xbf\xbd" "B", 20);
    EXPECT_EQ(replaced.pixels, expected.pixels);
    EXPECT_NE(replaced.pixels, textOnWhite(120, 40, "", 20).pixels);
}

// Areas of different pages are processed on several threads at once; each
// must come out as it does alone.
TEST(AddText, DrawsTheSameOnSeveralThreads) {
    const Raster alone = textOnWhite(160, 80, "Vellora\nsecond line", 18);
    std::vector<Raster> results(4);
    {
        std::vector<std::jthread> threads;
        for (Raster& result : results) {
            threads.emplace_back([&result] { result = textOnWhite(160, 80, "Vellora\nsecond line", 18); });
        }
    }
    for (const Raster& result : results) EXPECT_EQ(result.pixels, alone.pixels);
}

}  // namespace
}  // namespace vellora::engine
