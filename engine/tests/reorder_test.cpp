/*
 * Tests reorderPages, which writes a copy of the document with its pages in a given order after
 * checking that order, and PageNumberDetectionService. The service's pure helpers parse footer
 * text, test for consecutive numbers, suggest an order and word the status. renderBottomOfPage
 * cuts the footer strip from a scale-2 render, and detectPageNumbers reads the numbers of a whole
 * PDF. Its tests follow the progress and page callbacks, the thread count, cancellation and input
 * that is no PDF. failureOf and read are small helpers that keep the cases short.
 */
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>

#include <memory>
#include <string>

#include "fixtures.hpp"
#include "pdf_inspection.hpp"
#include "vellora/engine/core/error.hpp"
#include "vellora/engine/core/pdf_service.hpp"
#include "vellora/engine/reorder/page_number_detection.hpp"
#include "vellora/engine/reorder/reorder_pages.hpp"

namespace vellora::engine {
namespace {

using testing::buildLabelledPdf;
using testing::pageTexts;
using Bytes = std::vector<std::uint8_t>;
using Service = PageNumberDetectionService;

// Returns the EngineError's message, or an empty string when the reorder succeeds. Any other
// exception escapes.
std::string failureOf(const Document& document, const std::vector<int>& order, const ReorderOptions& options = {}) {
    try {
        reorderPages(document, order, options);
    } catch (const EngineError& error) {
        return error.what();
    }
    return "";
}

TEST(ReorderPages, CopiesThePagesInTheGivenOrderAndLeavesTheDocumentAsItWas) {
    const auto document = loadPDF(buildLabelledPdf("P", 4));
    // The order lists old page numbers, counted from 1, so the new page 1 is old page 3.
    const Bytes result = reorderPages(*document, {3, 1, 4, 2});
    EXPECT_EQ(pageTexts(result), (std::vector<std::string>{"P3", "P1", "P4", "P2"}));
    EXPECT_TRUE(testing::passesQpdfCheck(result));
    // The loaded document keeps its own order.
    EXPECT_EQ(pageTexts(document->serialize()), (std::vector<std::string>{"P1", "P2", "P3", "P4"}));
}

TEST(ReorderPages, LinksLeadToTheMovedPages) {
    std::vector<testing::PageSpec> pages(3);
    // After the order {3, 2, 1}, old page 1 sits at index 2 and old page 3 at index 0. The link on
    // all[2] must therefore lead to all[0].
    pages[0].linkToPage = 3;
    const auto document = loadPDF(testing::buildPdf(pages));
    const Bytes result = reorderPages(*document, {3, 2, 1});
    QPDF reordered;
    reordered.processMemoryFile("reordered", reinterpret_cast<const char*>(result.data()), result.size());
    auto all = reordered.getAllPages();
    auto link = all[2].getKey("/Annots").getArrayItem(0);
    EXPECT_EQ(link.getKey("/Dest").getArrayItem(0).getObjGen(), all[0].getObjGen());
}

TEST(ReorderPages, RefusesFaultyOrdersBeforeCopyingAnything) {
    const auto document = loadPDF(buildLabelledPdf("P", 3));
    struct Case {
        std::vector<int> order;
        std::string message;
    };
    // A wrong count is reported before duplicates, so {1, 2, 3, 1} names the count. Range errors
    // surface for lists of the right length without repeats.
    const std::vector<Case> cases = {
        {{1, 2}, "Failed to reorder pages: Invalid page order: expected 3 pages, got 2"},
        {{1, 2, 3, 1}, "Failed to reorder pages: Invalid page order: expected 3 pages, got 4"},
        {{1, 2, 2}, "Failed to reorder pages: Invalid page order: duplicate or missing pages found"},
        {{0, 1, 2}, "Failed to reorder pages: Invalid page number: 0"},
        {{1, 2, 4}, "Failed to reorder pages: Invalid page number: 4"},
    };
    for (const auto& [order, message] : cases) EXPECT_EQ(failureOf(*document, order), message);

    ReorderOptions cancelled;
    cancelled.cancel.cancel();
    // A valid order with a cancelled token gives the bare cancellation message, without the
    // reorder prefix.
    EXPECT_EQ(failureOf(*document, {1, 2, 3}, cancelled), "Operation cancelled");
}

// A page result as the scan records it; a confidence of 91 unless given.
PageNumberResult read(int pageIndex, std::optional<long long> number, double confidence = 91) {
    // The text is the number's digits, or empty when nothing was read.
    return {pageIndex, number, confidence, number ? std::to_string(*number) : ""};
}

TEST(SuggestReordering, SortsAnUnbrokenRunOfConfidentNumbers) {
    struct Case {
        const char* name;
        std::vector<PageNumberResult> results;
        std::optional<std::vector<int>> suggestion;
        std::string status;
    };
    const std::string sorted = "✓ Pages reordered successfully!";
    const std::string inOrder = "Pages are already in correct order!";
    const std::string none = "No page numbers detected. Try a different document.";
    // For "3 1 2 4", printed 1 is on page 2, 2 on page 3, 3 on page 1 and 4 on page 4, giving {2,
    // 3, 1, 4}. For "only 2 and 4", printed 7 and 8 put page 4 before page 2, and the unread pages
    // 1, 3 and 5 follow in their own order. A gap or a repeat gives no suggestion. The confidence
    // must be strictly above 60.
    const std::vector<Case> cases = {
        {"3 1 2 4", {read(0, 3), read(1, 1), read(2, 2), read(3, 4)}, std::vector<int>{2, 3, 1, 4}, sorted},
        {"in order", {read(0, 1), read(1, 2), read(2, 3)}, std::nullopt, inOrder},
        {"a gap", {read(0, 1), read(1, 3), read(2, 2), read(3, 5)}, std::nullopt, inOrder},
        {"a repeat", {read(0, 1), read(1, 2), read(2, 2)}, std::nullopt, inOrder},
        {"only 2 and 4 read, as 8 and 7",
         {read(0, {}, 0), read(1, 8), read(2, {}, 0), read(3, 7), read(4, {}, 0)},
         std::vector<int>{4, 2, 1, 3, 5},
         sorted},
        {"confidence exactly 60 does not count", {read(0, 2), read(1, 1, 60)}, std::nullopt, inOrder},
        {"just above 60 counts", {read(0, 2), read(1, 1, 60.5)}, std::vector<int>{2, 1}, sorted},
        {"a single number", {read(0, {}, 0), read(1, 4), read(2, {}, 0)}, std::nullopt, none},
    };
    for (const auto& [name, results, suggestion, status] : cases) {
        const auto suggested = Service::suggestReordering(results);
        EXPECT_EQ(suggested, suggestion) << name;
        EXPECT_EQ(Service::scanStatus(results, suggested), status) << name;
    }
}

TEST(ParsePageNumber, JoinsDigitsAcrossWhiteSpaceOrTakesTheFirstRun) {
    // "3 10" joins into 310, while "p7-9" takes only the first run, 7. Twenty-two digits do not
    // fit a long long and give no number.
    const std::vector<std::pair<std::string, std::optional<long long>>> cases = {
        {"3 10", 310}, {"12\n", 12}, {" 4\n 2 \n", 42}, {"p7-9", 7}, {"", std::nullopt}, {"abc", std::nullopt},
        {"0", 0},      {"1234567890123456789012", std::nullopt},
    };
    for (const auto& [text, number] : cases) EXPECT_EQ(Service::parsePageNumber(text), number) << text;
    EXPECT_TRUE(Service::areConsecutive({4, 5, 6}));
    // A single number counts as consecutive. Each step in a list must be exactly 1.
    EXPECT_TRUE(Service::areConsecutive({9}));
    EXPECT_FALSE(Service::areConsecutive({1, 3}));
}

TEST(RenderBottomOfPage, IsTheLastTenthOfTheTurnedPageAtScaleTwo) {
    std::vector<testing::PageSpec> pages(2);
    // The band covers y 0..30, the bottom of the page in PDF space, so it falls inside the strip.
    pages[0].content = testing::blackRectangle(0, 0, 612, 30);
    pages[1].rotation = 90;  // shown 792 x 612
    const auto proxy = PdfProxy::open(testing::buildPdf(pages));

    // At scale 2 the 612 x 792 page is 1224 x 1584, and the strip is its last 158 rows.
    const Raster strip = Service::renderBottomOfPage(*proxy, 1);
    EXPECT_EQ(strip.width, 1224);
    EXPECT_EQ(strip.height, 158);  // floor(0.1 * 1584)
    const Raster whole = proxy->render(1, fixedScale(2));
    for (int y = 0; y < strip.height; ++y) {
        const auto* stripRow = strip.row(y);
        const auto* pageRow = whole.row(whole.height - strip.height + y);
        // Each strip row must equal, byte for byte, the matching row at the bottom of the whole
        // render.
        ASSERT_TRUE(std::equal(stripRow, stripRow + strip.stride(), pageRow)) << "row " << y;
    }
    const Raster turned = Service::renderBottomOfPage(*proxy, 2);
    EXPECT_EQ(turned.width, 1584);
    // The turned page shows 792 x 612, which is 1584 x 1224 at scale 2, and a tenth of 1224 is
    // 122.4.
    EXPECT_EQ(turned.height, 122);  // floor(0.1 * 1224)
}

TEST(DetectPageNumbers, ReadsPrintedFootersAndSuggestsTheirOrder) {
    const Bytes pdf = testing::buildFooterNumberedPdf({"3", "1", "2", "6", "4", "5"}, 28);
    std::vector<std::pair<int, int>> progress;
    std::vector<int> reported;
    PageNumberScanOptions options;
    options.onProgress = [&](int current, int total) { progress.emplace_back(current, total); };
    options.onPage = [&](int pageIndex, const std::string&, double) { reported.push_back(pageIndex); };
    const auto results = Service().detectPageNumbers(pdf, options);

    ASSERT_EQ(results.size(), 6u);
    const std::vector<long long> printed = {3, 1, 2, 6, 4, 5};
    for (const auto& result : results) {
        // Each page must read the number printed on it, above the minimum confidence.
        EXPECT_EQ(result.detectedNumber, printed[result.pageIndex]) << "page " << result.pageIndex + 1 << " read '" << result.text << "'";
        EXPECT_GT(result.confidence, Service::kMinimumConfidence);
    }
    // Printed 1 is on page 2, 2 on page 3, 3 on page 1, 4 on page 5, 5 on page 6 and 6 on page 4.
    EXPECT_EQ(Service::suggestReordering(results), (std::vector<int>{2, 3, 1, 5, 6, 4}));
    // Progress is reported once per page, counting 1 to 6 of 6, and pages are reported in index
    // order.
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{1, 6}, {2, 6}, {3, 6}, {4, 6}, {5, 6}, {6, 6}}));
    EXPECT_EQ(reported, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST(DetectPageNumbers, OneThreadReadsWhatSeveralRead) {
    const Bytes pdf = testing::buildFooterNumberedPdf({"12", "10", "11"});
    PageNumberScanOptions one;
    one.threads = 1;
    PageNumberScanOptions three;
    three.threads = 3;
    const auto alone = Service().detectPageNumbers(pdf, one);
    // The results must be equal whatever the thread count.
    EXPECT_EQ(alone, Service().detectPageNumbers(pdf, three));
    EXPECT_EQ(Service::suggestReordering(alone), (std::vector<int>{2, 3, 1}));
}

TEST(DetectPageNumbers, APageWithoutNumberIsUnreadAndCancellingEndsTheScan) {
    const Bytes pdf = testing::buildFooterNumberedPdf({"7", ""});
    const auto results = Service().detectPageNumbers(pdf);
    ASSERT_EQ(results.size(), 2u);
    // The second page's footer is empty, so it has no number, and one number alone makes the scan
    // report that none were detected.
    EXPECT_EQ(results[1].detectedNumber, std::nullopt);
    EXPECT_EQ(Service::scanReport(results)["status"], "No page numbers detected. Try a different document.");

    // Cancelled as the second page is reached: it is not reported, whatever was read ahead.
    for (const unsigned threads : {1u, 2u, 16u}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        PageNumberScanOptions options;
        options.threads = threads;
        options.onProgress = [&](int current, int) {
            // The token is cancelled from inside the progress callback when page 2 is reached.
            if (current == 2) options.cancel.cancel();
        };
        int reported = 0;
        options.onPage = [&reported](int, const std::string&, double) { ++reported; };
        EXPECT_THROW(
            {
                try {
                    Service().detectPageNumbers(pdf, options);
                } catch (const EngineError& error) {
                    EXPECT_STREQ(error.what(), "Operation cancelled");
                    // Checks the message and rethrows, so EXPECT_THROW still sees the EngineError.
                    throw;
                }
            },
            EngineError);
        // Only the first page is reported, for each of the thread counts.
        EXPECT_EQ(reported, 1);
    }
}

TEST(DetectPageNumbers, AFileThatIsNoPdfFailsTheWholeScan) {
    const Bytes junk = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'd', 'f'};
    try {
        Service().detectPageNumbers(junk);
        FAIL() << "no failure";
    } catch (const EngineError& error) {
        // A file that is no PDF fails the whole scan with one wrapped message.
        EXPECT_EQ(std::string(error.what()), "Failed to detect page numbers: the file is not a PDF");
    }
}

}  // namespace
}  // namespace vellora::engine
