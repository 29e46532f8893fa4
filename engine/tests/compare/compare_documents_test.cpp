/*
 * Tests the compare engine: text extraction into word blocks with page-relative boxes,
 * page-by-page and whole-document comparison, diffs kept raw until resolvePendingDiff, refusal of
 * non-PDF or unopenable input, and threaded extraction that stops on cancellation. Fixture PDFs
 * come either from the shared builder with one line of text per page (textPage, pdfOf) or from
 * Pango and Cairo with real embedded fonts (paragraphPdf). Each is then passed through compared().
 * unmatchedWords and wordsOf turn diff blocks and sentences into word multisets, so assertions
 * count words but ignore their order.
 */
#include <gtest/gtest.h>

#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "damaged_fixtures.hpp"
#include "fixtures.hpp"
#include "vellora/engine/compare/compare_documents.hpp"
#include "vellora/engine/compare/diff_lines.hpp"
#include "vellora/engine/compare/text_extraction.hpp"
#include "vellora/engine/core/error.hpp"

namespace vellora::engine {
namespace {

using testing::buildPdf;
using testing::PageSpec;

using Bytes = std::vector<std::uint8_t>;

// One line of 18-point text with its baseline at (72, 700); the expected boxes in the
// TextExtraction test assume a 612 x 792 page. The text goes straight into a PDF string literal,
// so it must hold no parentheses or backslashes.
PageSpec textPage(const std::string& text) {
    PageSpec page;
    page.content = "BT /F1 18 Tf 72 700 Td (" + text + ") Tj ET";
    return page;
}

// One page per string; an empty string still draws a text run, but it shows nothing, so that page
// yields no words.
Bytes pdfOf(const std::vector<std::string>& pageTexts) {
    std::vector<PageSpec> pages;
    for (const auto& text : pageTexts) pages.push_back(textPage(text));
    return buildPdf(pages);
}

// Both inputs are labelled as PDFs so the media-type check passes; byPages false makes the whole
// document a single result.
ComparisonResult compared(const Bytes& base, const Bytes& compare, bool byPages = true) {
    CompareOptions options;
    options.compareByPages = byPages;
    return compareDocuments({"application/pdf", base}, {"application/pdf", compare}, options);
}

// A paragraph laid out by Pango in a real font, wrapped at `wrapPoints`, written by Cairo's PDF
// surface (fonts embedded as subsets).
Bytes paragraphPdf(const std::string& text, const char* font, double wrapPoints) {
    // Cairo calls the write callback once per chunk, and the chunks are appended in order; the
    // lambda captures nothing, so it converts to the C callback type.
    Bytes bytes;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(
        [](void* closure, const unsigned char* data, unsigned int length) {
            auto* out = static_cast<Bytes*>(closure);
            out->insert(out->end(), data, data + length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes, 612, 792);
    cairo_t* cr = cairo_create(surface);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* description = pango_font_description_from_string(font);
    pango_layout_set_font_description(layout, description);
    // Pango widths are in Pango units, so points are multiplied by PANGO_SCALE; lines wrap at that
    // width.
    pango_layout_set_width(layout, static_cast<int>(wrapPoints * PANGO_SCALE));
    pango_layout_set_text(layout, text.c_str(), -1);
    // Cairo's origin is the top-left corner, so the paragraph starts 72 points in from the left
    // and the top.
    cairo_move_to(cr, 72, 72);
    pango_cairo_show_layout(cr, layout);
    pango_font_description_free(description);
    g_object_unref(layout);
    cairo_destroy(cr);
    // Finishing the surface flushes the remaining PDF bytes into `bytes`, which the stream closure
    // points at; it has to happen before `bytes` is returned.
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return bytes;
}

// Keeps the text of every block that is not a Match. It is a multiset, so a changed word that
// appears twice is counted twice.
std::multiset<std::string> unmatchedWords(const std::vector<DiffBlock>& blocks) {
    std::multiset<std::string> out;
    for (const auto& block : blocks) {
        if (block.diffType != DiffType::Match) out.insert(block.text);
    }
    return out;
}

// Splits on whitespace only, so punctuation stays on its word (for example "dog."), and the block
// text the tests expect does the same.
std::multiset<std::string> wordsOf(const std::string& sentence) {
    std::multiset<std::string> out;
    std::istringstream in(sentence);
    for (std::string word; in >> word;) out.insert(word);
    return out;
}

TEST(CompareDocuments, ScoresPagesByTheirWordSets) {
    const auto base = pdfOf({"The cat sat", "one two three", "same words here", "", "kept"});
    const auto compare = pdfOf({"the cat ran", "three two one one", "same words here", "", "kept"});
    const auto result = compared(base, compare);
    ASSERT_EQ(result.pageResults.size(), 5u);
    const auto& modified = result.pageResults[0];
    EXPECT_EQ(modified.status, PageStatus::Modified);
    // Case is folded, so the word sets are {the, cat, sat} and {the, cat, ran}: 2 shared out of 4
    // distinct gives 0.5.
    EXPECT_DOUBLE_EQ(modified.similarity, 0.5);
    // A modified page keeps its raw blocks (the 3 base words) and has no diffBlocks until the
    // pending diff is resolved.
    EXPECT_TRUE(modified.diffPending);
    EXPECT_FALSE(modified.diffBlocks);
    EXPECT_EQ(modified.rawBaseBlocks.size(), 3u);
    // Reordered and repeated words, identical text and pages without text all match, with
    // nothing kept for a difference.
    for (std::size_t i = 1; i < 5; ++i) {
        EXPECT_EQ(result.pageResults[i].status, PageStatus::Match) << i;
        EXPECT_DOUBLE_EQ(result.pageResults[i].similarity, 1) << i;
        EXPECT_FALSE(result.pageResults[i].diffPending) << i;
        EXPECT_TRUE(result.pageResults[i].rawBaseBlocks.empty()) << i;
        EXPECT_FALSE(hasDifferences(result.pageResults[i])) << i;
    }
}

TEST(CompareDocuments, PagesOnlyOneFileHasAreAddedOrMissing) {
    const auto three = testing::buildLabelledPdf("Page ", 3);
    const auto five = testing::buildLabelledPdf("Page ", 5);
    const auto grown = compared(three, five);
    EXPECT_EQ(grown.basePageCount, 3);
    EXPECT_EQ(grown.comparePageCount, 5);
    ASSERT_EQ(grown.pageResults.size(), 5u);
    for (int page : {4, 5}) {
        // Pages 4 and 5 exist only in the compare file, so their diff is built at once, with every
        // block Added and similarity 0.
        const auto& result = grown.pageResults[page - 1];
        EXPECT_EQ(result.status, PageStatus::Added);
        EXPECT_EQ(result.similarity, 0);
        ASSERT_TRUE(result.diffBlocks);
        EXPECT_TRUE(result.diffBlocks->baseBlocks.empty());
        ASSERT_FALSE(result.diffBlocks->compareBlocks.empty());
        for (const auto& block : result.diffBlocks->compareBlocks) EXPECT_EQ(block.diffType, DiffType::Added);
    }
    // With the files swapped, the extra pages are Missing and their base blocks are Removed.
    const auto shrunk = compared(five, three);
    EXPECT_EQ(shrunk.pageResults[3].status, PageStatus::Missing);
    EXPECT_EQ(shrunk.pageResults[4].diffBlocks->baseBlocks.front().diffType, DiffType::Removed);
}

TEST(CompareDocuments, WholeDocumentsAreOneResultWithBlocksOfEveryPage) {
    std::vector<CompareProgress> events;
    CompareOptions options;
    options.compareByPages = false;
    options.onProgress = [&](const CompareProgress& event) { events.push_back(event); };
    const auto base = pdfOf({"alpha beta", "gamma"});
    const auto compare = pdfOf({"alpha", "beta gamma delta"});
    auto result = compareDocuments({"application/pdf", base}, {"application/pdf", compare}, options);
    ASSERT_EQ(result.pageResults.size(), 1u);
    // Base words {alpha, beta, gamma} against {alpha, beta, gamma, delta}: 3 of 4 gives 0.75,
    // although the words sit on different pages.
    EXPECT_DOUBLE_EQ(result.pageResults[0].similarity, 0.75);
    // Blocks gathered from all pages keep their own page numbers.
    EXPECT_EQ(result.pageResults[0].rawCompareBlocks.back().pageNumber, 2);
    // Resolving fills diffBlocks and empties the raw block lists, so it should run only once.
    resolvePendingDiff(result.pageResults[0]);
    EXPECT_EQ(unmatchedWords(result.pageResults[0].diffBlocks->compareBlocks), wordsOf("delta"));
    EXPECT_TRUE(result.pageResults[0].rawCompareBlocks.empty());

    // Loading each file reports a start event and then its page count (events[1] has the base's 2
    // pages); a final comparing event follows, counting the single whole-document result.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].stage, "loading-base");
    EXPECT_EQ(events[1].processedPages, 2);
    EXPECT_EQ(events[2].stage, "loading-compare");
    EXPECT_EQ(events[4].stage, "comparing");
    EXPECT_EQ(events[4].totalPages, 1);
}

TEST(CompareDocuments, WholeDocumentsListOnlyTheLinesThatChanged) {
    // Long enough that the word table cannot be built in full.
    const auto versions = testing::buildReportVersions();
    auto result = compared(versions.original, versions.revision, false);
    ASSERT_EQ(result.pageResults.size(), 1u);
    resolvePendingDiff(result.pageResults[0]);
    // As the command line prints them: "-" only in the original, "+" only in the revision.
    std::vector<std::string> listed;
    // diffLines regroups the word blocks into lines. Context lines are dropped, so the changed
    // lines stay in document order: each removal is followed by its replacement, then the added
    // lines that remain.
    for (const auto& line : diffLines(*result.pageResults[0].diffBlocks)) {
        if (line.type != DiffLineType::Context) listed.push_back((line.type == DiffLineType::Added ? "+ " : "- ") + line.text);
    }
    const auto& added = versions.addedLines;
    std::vector<std::string> expected{"- " + versions.removedLines[0], "+ " + added[0], "- " + versions.removedLines[1],
                                      "+ " + added[1]};
    for (auto line = added.begin() + 2; line != added.end(); ++line) expected.push_back("+ " + *line);
    EXPECT_EQ(listed, expected);
}

TEST(CompareDocuments, RefusesFilesThatAreNotPdfs) {
    // The media type is checked before any bytes are parsed, so empty bytes never reach the
    // parser; both argument orders are tried.
    const Bytes notRead;  // never read: the media type is refused first
    const auto pdf = pdfOf({"text"});
    for (const auto& [baseType, compareType] :
         std::vector<std::pair<std::string, std::string>>{{"text/plain", "application/pdf"}, {"application/pdf", "text/plain"}}) {
        try {
            compareDocuments({baseType, baseType == "text/plain" ? notRead : pdf},
                             {compareType, compareType == "text/plain" ? notRead : pdf}, {});
            FAIL() << "accepted " << baseType << " / " << compareType;
        } catch (const EngineError& error) {
            EXPECT_STREQ(error.what(), kBothFilesMustBePdfs);
        }
    }
    const std::string text = "plain text";
    try {
        // This time the label says PDF, so the content itself is parsed and refused.
        compared(Bytes(text.begin(), text.end()), pdf);
        FAIL() << "read text as a PDF";
    } catch (const EngineError& error) {
        EXPECT_STREQ(error.what(), "the file is not a PDF");
    }
}

// Files the other tools refuse on loading are refused for the same reason, and damaged ones
// they open are compared as they open.
TEST(CompareDocuments, ReadsDamagedFilesAsLoadingDoes) {
    const auto pdf = pdfOf({"Page 1"});
    try {
        // Refused with the same message the loader uses for a file with no showable pages.
        compared(testing::noPageAnywhere(), pdf);
        FAIL() << "compared a file without pages";
    } catch (const EngineError& error) {
        EXPECT_STREQ(error.what(), "the file has no pages that can be shown");
    }
    // This damaged file still opens, and it is compared with the 4 pages it opens with.
    EXPECT_EQ(compared(testing::treeListingItself(), pdf).basePageCount, 4);
}

TEST(CompareDocuments, ARealPairInOtherFontsAndLineBreaksDiffersByTheChangedSentenceOnly) {
    const std::string before = "Alpha bravo charlie delta echo foxtrot. ";
    const std::string after = " Golf hotel india juliet kilo lima mike november oscar papa quebec romeo.";
    const std::string oldSentence = "The quick brown fox jumps over the lazy dog.";
    const std::string newSentence = "A slow green turtle walks beneath some busy bridges.";
    // Different fonts, sizes and wrap widths put the line breaks in different places, so only a
    // word-level match can confine the difference to the changed sentence.
    const auto base = paragraphPdf(before + oldSentence + after, "DejaVu Sans 14", 300);
    const auto compare = paragraphPdf(before + newSentence + after, "DejaVu Serif 11", 420);
    auto result = compared(base, compare);
    ASSERT_EQ(result.pageResults.size(), 1u);
    auto& page = result.pageResults[0];
    ASSERT_EQ(page.status, PageStatus::Modified);
    resolvePendingDiff(page);
    ASSERT_TRUE(page.diffBlocks);
    EXPECT_EQ(unmatchedWords(page.diffBlocks->baseBlocks), wordsOf(oldSentence));
    EXPECT_EQ(unmatchedWords(page.diffBlocks->compareBlocks), wordsOf(newSentence));
    for (const auto& block : page.diffBlocks->compareBlocks) {
        // Boxes are fractions of the page: 72 / 612 is about 0.118, and y is measured from the
        // top, so text near the top stays below 0.5.
        EXPECT_GT(block.bbox.x, 0.1) << block.text;  // the 72-point margin of a 612-point page
        EXPECT_GT(block.bbox.width, 0) << block.text;
        EXPECT_LT(block.bbox.y, 0.5) << block.text;
    }
}

TEST(TextExtraction, ReadsWordsWithBoxesOnTheDisplayedPage) {
    PageSpec turned = textPage("Turned page");
    turned.rotation = 90;
    const auto pdf = buildPdf({textPage("Hello world"), turned});
    const auto content = extractPdfContent(pdf);
    ASSERT_EQ(content.totalPages, 2);
    EXPECT_EQ(content.pages[0].normalized, "hello world");
    ASSERT_EQ(content.pages[0].blocks.size(), 2u);
    const auto& hello = content.pages[0].blocks[0];
    EXPECT_NEAR(hello.bbox.x, 72.0 / 612, 0.01);
    // The baseline is at 700 and the font size is 18, so the top of the text is about 718 from the
    // bottom, 74 from the top: about 0.093 of 792.
    EXPECT_NEAR(hello.bbox.y, (792.0 - 700 - 18) / 792, 0.02);
    // On a page turned a quarter, the text runs down the displayed page's right side.
    const auto& word = content.pages[1].blocks.at(0);
    EXPECT_GT(word.bbox.x, 0.5);
    EXPECT_GT(word.bbox.height, word.bbox.width);
}

TEST(TextExtraction, ReadsTheSameOnAnyNumberOfThreadsAndStopsWhenCancelled) {
    std::vector<std::string> texts;
    for (int page = 1; page <= 12; ++page) texts.push_back("Page " + std::to_string(page) + " of twelve");
    const auto pdf = pdfOf(texts);
    // Sixteen threads is more than the 12 pages. Every thread count must still give the pages in
    // page order.
    for (const unsigned threads : {1u, 2u, 16u}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        const auto content = extractPdfContent(pdf, {}, {}, threads);
        ASSERT_EQ(content.pages.size(), 12u);
        for (int page = 1; page <= 12; ++page) {
            EXPECT_EQ(content.pages[page - 1].normalized, "page " + std::to_string(page) + " of twelve");
        }

        // Cancelled after the first page: no further page is reported, whatever was read ahead.
        CancelToken cancel;
        std::vector<int> seen;
        try {
            extractPdfContent(
                pdf,
                [&](int processed, int) {
                    seen.push_back(processed);
                    cancel.cancel();
                },
                cancel, threads);
            ADD_FAILURE() << "no error";
        } catch (const EngineError& error) {
            EXPECT_TRUE(isCancellation(error)) << error.what();
        }
        EXPECT_EQ(seen, (std::vector<int>{1}));
    }
}

}  // namespace
}  // namespace vellora::engine
