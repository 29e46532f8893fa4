// Several threads reading and drawing documents at once, from the very first page the process
// reads. Poppler sets up state of the whole process on first use; threads doing that together
// once ended a comparison in a double free. Built with ThreadSanitizer
// (scripts/test-thread-sanitized), any race here fails the test; in every build, so do a crash
// and a result that differs from one thread's.
#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "drawing_fixtures.hpp"
#include "fixtures.hpp"
#include "vellora/engine/compare/text_extraction.hpp"
#include "vellora/engine/core/pdf_proxy.hpp"
#include "vellora/engine/delete_pages/empty_pages.hpp"
#include "vellora/engine/deskew/skew_detection.hpp"
#include "vellora/engine/flatten/flatten.hpp"

namespace vellora::engine {
namespace {

using Bytes = std::vector<std::uint8_t>;

// What one run reads and draws of the document: each page's text, page 2 drawn, blank pages.
struct Outcome {
    std::vector<std::string> texts;
    decltype(Raster::pixels) pixels;
    std::vector<int> blankPages;

    bool operator==(const Outcome&) const = default;
};

Outcome readAndDraw(const Bytes& pdf) {
    Outcome outcome;
    for (const auto& page : extractPdfContent(pdf, {}, {}, 2).pages) outcome.texts.push_back(page.normalized);
    outcome.pixels = PdfProxy::open(pdf)->render(2, fixedScale(0.5)).pixels;
    EmptyPageOptions blank;
    blank.threads = 2;
    outcome.blankPages = detectEmptyPages(pdf, blank);
    return outcome;
}

TEST(ConcurrentRasteriser, ThreadsStartingTogetherReadAndDrawWhatOneThreadDoes) {
    std::vector<testing::PageSpec> pages(4);
    for (int n = 0; n < 3; ++n) pages[n].content = testing::denseTextContent(n + 1);
    pages[3].content = "";  // blank
    const Bytes pdf = testing::buildPdf(pages);

    constexpr int kThreads = 16;
    constexpr int kRounds = 2;
    std::vector<std::vector<Outcome>> outcomes(kThreads);
    {
        std::latch start(kThreads);
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                start.arrive_and_wait();  // all at once, none having touched the rasteriser before
                for (int round = 0; round < kRounds; ++round) outcomes[t].push_back(readAndDraw(pdf));
            });
        }
    }

    const Outcome expected = readAndDraw(pdf);
    ASSERT_EQ(expected.texts.size(), 4u);
    EXPECT_NE(expected.texts[0].find("page 1"), std::string::npos) << expected.texts[0];
    EXPECT_EQ(expected.blankPages, std::vector<int>{4});
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(outcomes[t].size(), static_cast<std::size_t>(kRounds));
        for (int round = 0; round < kRounds; ++round) {
            EXPECT_TRUE(outcomes[t][round] == expected) << "thread " << t << ", round " << round;
        }
    }
}

// The rasteriser's Cairo backend draws a font taken from the system (one not embedded) from one
// face for the whole process, so threads drawing such text at once share its scaled fonts; one
// thread letting go of one as another takes it up ended the process in an assertion of Cairo now
// and then. Each tool that spreads one document over threads must come through many rounds of
// pages that switch fonts at every word, and give what one thread gives.
TEST(ConcurrentRasteriser, ManyThreadsDrawingPagesInTheSystemsFonts) {
    const Bytes pdf = testing::buildSystemFontsPdf(48);
    constexpr unsigned kThreads = 16;
    constexpr int kRounds = 4;

    SkewDetectionOptions skew;
    skew.resolution = 300;
    skew.threads = 1;
    const std::vector<double> expectedAngles = detectDocumentSkew(pdf, skew);
    skew.threads = kThreads;
    EmptyPageOptions blank;
    blank.threads = kThreads;
    FlattenOptions flat;
    flat.scale = 1;
    flat.threads = 1;
    const Bytes expectedFlat = flattenPDF(pdf, flat);
    flat.threads = kThreads;
    for (int round = 0; round < kRounds; ++round) {
        EXPECT_EQ(detectDocumentSkew(pdf, skew), expectedAngles) << "round " << round;
        EXPECT_EQ(detectEmptyPages(pdf, blank), std::vector<int>{}) << "round " << round;
        EXPECT_TRUE(flattenPDF(pdf, flat) == expectedFlat) << "round " << round;
    }
}

}  // namespace
}  // namespace vellora::engine
