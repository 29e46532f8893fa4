/*
 * Tests empty-page detection and page deletion. analyzePageContentDensity is measured on synthetic
 * rasters. detectEmptyPages runs on an eight-page document, from bytes and from an open Document,
 * with progress reports, thread counts and cancellation. validatePageDeletion and pagesRemaining
 * take a list of pages to delete, while deletePages takes the pages to keep, in the order they are
 * to be kept. failureOf turns an EngineError into its message so that cases compare text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fixtures.hpp"
#include "pdf_inspection.hpp"
#include "vellora/engine/core/error.hpp"
#include "vellora/engine/delete_pages/delete_pages.hpp"
#include "vellora/engine/delete_pages/empty_pages.hpp"

namespace vellora::engine {
namespace {

using testing::buildLabelledPdf;
using testing::pageTexts;
using Bytes = std::vector<std::uint8_t>;

// The message the call fails with.
std::string failureOf(const std::function<void()>& run) {
    // Only EngineError is caught; any other exception escapes and fails the test.
    try {
        run();
    } catch (const EngineError& error) {
        return error.what();
    }
    return "(no failure)";
}

struct Rgba {
    std::uint8_t r, g, b, a;
};

// A white 50 x 70 raster (3,500 pixels) with its first `count` pixels set to `colour`.
Raster rasterWith(int count, Rgba colour) {
    Raster raster(50, 70, 255);
    for (int index = 0; index < count; ++index) {
        std::uint8_t* pixel = raster.pixels.data() + 4 * index;
        pixel[0] = colour.r, pixel[1] = colour.g, pixel[2] = colour.b, pixel[3] = colour.a;
    }
    return raster;
}

TEST(AnalyzePageContentDensity, CountsInkPixelsAndStopsAtTheLimit) {
    constexpr Rgba black{0, 0, 0, 255};
    struct Case {
        const char* name;
        int count;
        Rgba colour;
        std::optional<double> threshold;
        double density;
    };
    // Below the limit the density is the number of ink pixels over 3,500, e.g. 34 / 3500. Once the
    // limit is reached, the expected density is 1.
    const std::vector<Case> cases = {
        // Sensitivity 1: ceil(3500 x 0.01) = 35 ink pixels make a page.
        {"34 pixels at 1%", 34, black, 0.01, 34.0 / 3500},
        {"35 pixels at 1%", 35, black, 0.01, 1},
        // Sensitivity 0.5: ceil(3500 x 0.005) = 18.
        {"17 pixels at 0.5%", 17, black, 0.005, 17.0 / 3500},
        {"18 pixels at 0.5%", 18, black, 0.005, 1},
        // The brightness rule: the mean of 249, 250, 250 is below 250, that of 250, 250, 250 is not.
        {"249/250/250 counts", 10, {249, 250, 250, 255}, 0.01, 10.0 / 3500},
        {"250/250/250 does not", 10, {250, 250, 250, 255}, 0.01, 0},
        // Only pixels with alpha above 10 carry ink.
        {"transparent black", 3500, {0, 0, 0, 0}, 0.01, 0},
        {"alpha 10", 3500, {0, 0, 0, 10}, 0.01, 0},
        {"alpha 11", 3500, {0, 0, 0, 11}, 0.01, 1},
        // Without a threshold every pixel is counted.
        {"no early stop", 700, black, std::nullopt, 0.2},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(analyzePageContentDensity(rasterWith(c.count, c.colour), 250, c.threshold), c.density) << c.name;
    }
    // Blank exactly when the density is below the threshold.
    EXPECT_LT(analyzePageContentDensity(rasterWith(34, black), 250, 0.01), 0.01);
    EXPECT_GE(analyzePageContentDensity(rasterWith(35, black), 250, 0.01), 0.01);
}

// Blank, near-blank and text pages, some turned, some without any content stream.
Bytes mixedDocument() {
    // Expected blank, numbered from 1: pages 2, 3, 5, 6 and 7. Pages 1, 4 and 8 carry text or the
    // band.
    std::vector<testing::PageSpec> pages(8);
    pages[0].content = testing::denseTextContent(1);
    pages[1].content = "";                                           // blank
    pages[2].content = testing::blackRectangle(300, 400, 24, 24);   // one speck: near-blank
    pages[3].content = testing::denseTextContent(4);
    pages[3].rotation = 90;
    pages[4].withoutContents = true;                                  // blank, no stream at all
    pages[5].content = "0.99 g 0 0 612 792 re f";                    // very light grey all over: blank
    pages[6].content = "";                                           // blank landscape, turned
    pages[6].width = 792, pages[6].height = 612, pages[6].rotation = 270;
    pages[7].content = testing::blackRectangle(0, 0, 612, 100);      // a dark band
    return testing::buildPdf(pages);
}

TEST(DetectEmptyPages, FindsBlankAndNearBlankPagesInPageOrder) {
    const Bytes pdf = mixedDocument();
    std::vector<int> progress;
    EmptyPageOptions options;
    options.progress = [&progress](int percent) { progress.push_back(percent); };
    // Results are page numbers counted from 1, in page order.
    EXPECT_EQ(detectEmptyPages(pdf, options), (std::vector<int>{2, 3, 5, 6, 7}));
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), 0);
    EXPECT_EQ(progress.back(), 100);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // Nine reports: the first is 0, then one for each of the eight pages, ending at 100.
    EXPECT_EQ(progress.size(), 9u);  // 0, then once per page

    // At a far lower threshold the speck is enough content; one thread finds the same.
    options.contentThreshold = 0.0005;
    options.threads = 1;
    // At 0.0005 page 3's speck counts as content, so only page 3 drops out.
    EXPECT_EQ(detectEmptyPages(pdf, options), (std::vector<int>{2, 5, 6, 7}));
}

TEST(DetectEmptyPages, WorksOnAnOpenDocumentAndLeavesItAsItWas) {
    const auto document = Document::load(mixedDocument());
    const Bytes before = document->serialize();
    EXPECT_EQ(detectEmptyPages(*document), (std::vector<int>{2, 3, 5, 6, 7}));
    // Detection must not change the document: its serialised bytes are the same before and after.
    EXPECT_EQ(document->serialize(), before);
}

TEST(DetectEmptyPages, CancelledAndFailedRunsSayWhy) {
    EmptyPageOptions cancelled;
    // A token cancelled in advance makes the run fail with the cancellation message.
    cancelled.cancel.cancel();
    EXPECT_EQ(failureOf([&] { detectEmptyPages(testing::buildTextPdf(3), cancelled); }),
              "Empty page detection was cancelled");

    // Cancelled after the first page is measured: no further page is, however many threads
    // have measured ahead.
    const auto pages = testing::buildTextPdf(20);
    for (const unsigned threads : {1u, 2u, 16u}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        EmptyPageOptions midway;
        midway.threads = threads;
        std::vector<int> seen;
        // The progress callback holds a copy of the token; the run stopping shows that cancelling
        // the copy reaches the run.
        midway.progress = [&seen, token = midway.cancel](int percent) mutable {
            seen.push_back(percent);
            if (percent > 0) token.cancel();
        };
        EXPECT_EQ(failureOf([&] { detectEmptyPages(pages, midway); }), "Empty page detection was cancelled");
        // With 20 pages, the first finished page reports 100 / 20 = 5, and nothing follows it.
        EXPECT_EQ(seen, (std::vector<int>{0, 5}));
    }

    EXPECT_EQ(failureOf([] { detectEmptyPages(Bytes{'n', 'o', 't'}); }),
              "Failed to detect empty pages: the file is not a PDF");
}

TEST(ValidatePageDeletion, RefusesWhenNoPageRemainsOrANumberIsOutside) {
    struct Case {
        int pageCount;
        std::vector<int> pages;
        std::optional<std::string> problem;
    };
    // The list holds pages to delete. {1, 1} deletes page 1 once, so page 2 remains; {3, 1, 2}
    // deletes all three pages; 0 and 6 fall outside 1 to 5.
    const std::vector<Case> cases = {
        {5, {2, 5}, std::nullopt},
        {2, {1, 1}, std::nullopt},  // page 2 stays
        {3, {3, 1, 2}, "At least one page must remain in the document"},
        {1, {1}, "At least one page must remain in the document"},
        {5, {2, 6}, "Invalid page number: 6. Document has 5 pages."},
        {5, {0}, "Invalid page number: 0. Document has 5 pages."},
    };
    for (const auto& c : cases) EXPECT_EQ(validatePageDeletion(c.pageCount, c.pages), c.problem) << c.pages.size();
    // Numbers outside the document, here 9, are ignored rather than refused.
    EXPECT_EQ(pagesRemaining(5, {2, 5, 9}), (std::vector<int>{1, 3, 4}));
}

TEST(DeletePages, KeepsTheListedPagesInTheListedOrderAndLeavesTheDocument) {
    const auto document = Document::load(buildLabelledPdf("P", 5));
    const Bytes before = document->serialize();
    // The list names the pages to keep: 1, 3 and 4 of P1 to P5.
    const Bytes result = deletePages(*document, {1, 3, 4});
    EXPECT_EQ(pageTexts(result), (std::vector<std::string>{"P1", "P3", "P4"}));
    EXPECT_TRUE(testing::passesQpdfCheck(result));
    EXPECT_EQ(pageTexts(deletePages(*document, {4, 2})), (std::vector<std::string>{"P4", "P2"}));
    // Neither call changes the pages of the loaded document.
    EXPECT_EQ(pageTexts(document->serialize()), pageTexts(before));

    Bytes streamed;
    auto source = SourcePdf::fromBytes("five.pdf", std::make_shared<const Bytes>(buildLabelledPdf("P", 5)));
    // The SourcePdf overload writes through appendTo into the caller's buffer instead of returning
    // bytes.
    deletePages(*source, {5}, appendTo(streamed));
    EXPECT_EQ(pageTexts(streamed), (std::vector<std::string>{"P5"}));
}

TEST(DeletePages, RefusesNoPagesPagesOutsideAndACancelledRun) {
    const auto document = Document::load(buildLabelledPdf("P", 5));
    struct Case {
        std::vector<int> keep;
        bool cancelled;
        std::string message;
    };
    // Validation failures carry the "Failed to delete pages:" prefix; cancellation does not.
    const std::vector<Case> cases = {
        {{}, false, "Failed to delete pages: At least one page must remain in the document"},
        {{1, 9}, false, "Failed to delete pages: Invalid page number: 9. Document has 5 pages."},
        {{1, 2}, true, "Operation cancelled"},
    };
    for (const auto& c : cases) {
        // A fresh token for each case, so one case's cancellation cannot leak into the next.
        CancelToken cancel;
        if (c.cancelled) cancel.cancel();
        EXPECT_EQ(failureOf([&] { deletePages(*document, c.keep, cancel); }), c.message);
    }
}

}  // namespace
}  // namespace vellora::engine
