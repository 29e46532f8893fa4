/*
 * Tests the split engine from cut points to finished parts. splitRanges turns cut points into page
 * ranges, splitDocument cuts a loaded SourcePdf into part documents, and writeSplitArchive packs
 * the parts into a zip. Each test builds a fixture whose pages show labels "P1", "P2" and so on,
 * loads it through source(), splits it, and reads the parts back with pageTexts to see which pages
 * each part holds. Further tests check annotations and links across parts, silence on standard
 * error, refusal of locked input, cancellation at several thread counts, and archive names and
 * progress.
 */
#include <gtest/gtest.h>

#include <memory>

#include "damaged_fixtures.hpp"
#include "fixtures.hpp"
#include "pdf_inspection.hpp"
#include "vellora/engine/core/error.hpp"
#include "vellora/engine/merge/merge_documents.hpp"
#include "vellora/engine/split/split_document.hpp"

namespace vellora::engine {
namespace {

using testing::buildLabelledPdf;
using testing::pageTexts;
using testing::passesQpdfCheck;
using testing::readZip;
using Bytes = std::vector<std::uint8_t>;

// Wraps the bytes in a shared const vector and loads them, so a load failure such as a locked file
// throws here, before any split.
std::shared_ptr<SourcePdf> source(const std::string& name, Bytes bytes) {
    return SourcePdf::fromBytes(name, std::make_shared<const Bytes>(std::move(bytes)));
}

// Expected page texts with both ends included, e.g. labels("P", 4, 7) gives P4, P5, P6, P7.
std::vector<std::string> labels(const std::string& label, int first, int last) {
    std::vector<std::string> texts;
    for (int number = first; number <= last; ++number) texts.push_back(label + std::to_string(number));
    return texts;
}

TEST(SplitRanges, FollowTheSortedDistinctPointsInsideTheDocument) {
    struct Case {
        std::vector<int> points;
        std::vector<PageRange> ranges;
    };
    // Each point starts a new range and the range before it ends one page earlier, e.g. {10} gives
    // 1-9 and 10-10. The last case shows that points are sorted and that duplicates, 1, 0,
    // negatives and points past page 10 are dropped, which leaves the same three ranges as {4, 8}.
    const std::vector<Case> cases = {
        {{4, 8}, {{1, 3}, {4, 7}, {8, 10}}},
        {{}, {{1, 10}}},
        {{10}, {{1, 9}, {10, 10}}},
        {{8, 4, 4, 1, 0, -3, 11, 12}, {{1, 3}, {4, 7}, {8, 10}}},
    };
    for (const auto& [points, ranges] : cases) EXPECT_EQ(splitRanges(10, points), ranges);
}

TEST(SplitDocument, CutsTenPagesAtFourAndEightIntoThreeDocuments) {
    const Bytes original = buildLabelledPdf("P", 10);
    auto document = source("ten.pdf", original);
    // The points are given out of order, yet the parts still come back in page order.
    const auto parts = splitDocument(*document, {8, 4});
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(pageTexts(parts[0]), labels("P", 1, 3));
    EXPECT_EQ(pageTexts(parts[1]), labels("P", 4, 7));
    EXPECT_EQ(pageTexts(parts[2]), labels("P", 8, 10));
    for (const auto& part : parts) EXPECT_TRUE(passesQpdfCheck(part));
}

TEST(SplitDocument, WithoutPointsInRangeGivesTheWholeDocument) {
    auto document = source("ten.pdf", buildLabelledPdf("P", 10));
    // Page 1 already starts the document, and 11 and -2 lie outside it, so both lists give one
    // part.
    for (const std::vector<int>& points : {std::vector<int>{}, std::vector<int>{1, 11, -2}}) {
        const auto parts = splitDocument(*document, points);
        ASSERT_EQ(parts.size(), 1u);
        EXPECT_EQ(pageTexts(parts[0]), labels("P", 1, 10));
    }
}

TEST(SplitDocument, APointOnTheLastPageGivesItsOwnPart) {
    auto document = source("ten.pdf", buildLabelledPdf("P", 10));
    const auto parts = splitDocument(*document, {10});
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(pageTexts(parts[1]), labels("P", 10, 10));
}

TEST(SplitDocument, KeepsAnnotationsAndLinksWithinAPart) {
    std::vector<testing::PageSpec> pages(4);
    pages[0].annotation = testing::Box{100, 100, 200, 200};
    pages[0].linkToPage = 2;  // in the same part
    pages[1].linkToPage = 4;  // in the other part
    auto document = source("linked.pdf", testing::buildPdf(pages));
    // A cut at 3 gives pages 1-2 and pages 3-4.
    const auto parts = splitDocument(*document, {3});
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_TRUE(passesQpdfCheck(parts[0]));

    QPDF part;
    part.processMemoryFile("part", reinterpret_cast<const char*>(parts[0].data()), parts[0].size());
    auto partPages = part.getAllPages();
    ASSERT_EQ(partPages.size(), 2u);
    auto annotations = partPages[0].getKey("/Annots");
    // The square annotation comes first and the link second, in the order they sat on the source
    // page.
    ASSERT_EQ(annotations.getArrayNItems(), 2);
    EXPECT_EQ(annotations.getArrayItem(0).getKey("/Subtype").getName(), "/Square");
    // The link still leads to the second page of the part.
    EXPECT_EQ(annotations.getArrayItem(1).getKey("/Dest").getArrayItem(0).getObjGen(), partPages[1].getObjGen());
    // A link to a page left out would lead nowhere: it goes, and drags no page along.
    EXPECT_EQ(partPages[1].getKey("/Annots").getArrayNItems(), 0);
    // A size bound: the first part's file may not grow past three times the second's, which it
    // would if objects of the other part were copied into it.
    EXPECT_LT(parts[0].size(), parts[1].size() * 3);
}

// Annotations without actions, one written inside the page's /Annots: QPDF says nothing on
// standard error while the parts are written.
TEST(SplitDocument, SplitsAnnotatedPagesQuietly) {
    // Both sources share one set of bytes, so the merged document holds two identical one-page
    // documents, and a cut at 2 gives one page per part.
    const auto annotated = std::make_shared<const Bytes>(testing::annotatedWithPopups());
    const Bytes merged = mergeDocuments({SourcePdf::fromBytes("a.pdf", annotated), SourcePdf::fromBytes("b.pdf", annotated)});
    auto document = source("annotated.pdf", merged);
    ::testing::internal::CaptureStderr();
    // Standard error is captured only around the split itself, so output from loading or merging
    // is not counted.
    const auto parts = splitDocument(*document, {2});
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(parts.size(), 2u);
    for (const auto& part : parts) {
        const auto texts = pageTexts(part);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NE(texts[0].find("Free text"), std::string::npos);  // the annotation came along
        EXPECT_NE(texts[0].find("Page 1"), std::string::npos);
    }
}

TEST(SplitDocument, RefusesInputLockedWithAPassword) {
    // The inner catch checks that the message starts with the load prefix (rfind at position 0
    // returning 0) and then rethrows, so EXPECT_THROW still sees an EngineError.
    EXPECT_THROW(
        {
            try {
                source("locked.pdf", testing::buildEncryptedPdf("user", "owner"));
            } catch (const EngineError& error) {
                EXPECT_EQ(std::string(error.what()).rfind("Failed to load PDF: ", 0), 0u) << error.what();
                throw;
            }
        },
        EngineError);
}

TEST(SplitDocument, StopsWhenCancelled) {
    auto document = source("ten.pdf", buildLabelledPdf("P", 10));
    SplitOptions options;
    // The token is cancelled before the call, so the split must stop before it hands over any
    // part.
    options.cancel.cancel();
    int parts = 0;
    try {
        splitDocument(*document, {4}, [&parts](Bytes) { ++parts; }, options);
        FAIL() << "not cancelled";
    } catch (const EngineError& error) {
        EXPECT_TRUE(isCancellation(error)) << error.what();
    }
    EXPECT_EQ(parts, 0);

    // Cancelled once the first part is handed over: no further part is, however many threads
    // have written ahead.
    for (const unsigned threads : {1u, 2u, 16u}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        SplitOptions midway;
        midway.threads = threads;
        // The progress callback cancels a copy of the token, which must reach the split through
        // shared state. Cuts at 2, 4, 6, 8 give five parts, and the first holds only page 1, hence
        // exactly one part of one page.
        midway.progress = [token = midway.cancel](int) mutable { token.cancel(); };
        std::vector<Bytes> received;
        try {
            splitDocument(*document, {2, 4, 6, 8}, [&received](Bytes part) { received.push_back(std::move(part)); },
                          midway);
            FAIL() << "not cancelled";
        } catch (const EngineError& error) {
            EXPECT_TRUE(isCancellation(error)) << error.what();
        }
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(pageTexts(received[0]).size(), 1u);
    }
}

// Only the first lower-case ".pdf" is removed, wherever it sits, e.g. "a.pdf.b.pdf" becomes
// "a.b.pdf", while ".PDF" stays.
TEST(SplitArchive, NamesThePartsAfterTheFileWithoutItsFirstLowerCasePdf) {
    EXPECT_EQ(splitBaseName("Report.pdf"), "Report");
    EXPECT_EQ(splitBaseName("Scan.PDF"), "Scan.PDF");
    EXPECT_EQ(splitBaseName("a.pdf.b.pdf"), "a.b.pdf");
    EXPECT_EQ(splitArchiveName("Report.pdf"), "Report_split.zip");

    auto document = source("Report.pdf", buildLabelledPdf("P", 10));
    Bytes zip;
    std::vector<int> progress;
    SplitOptions options;
    options.progress = [&progress](int percent) { progress.push_back(percent); };
    // appendTo(zip) is the sink the archive bytes are written to. Entries are named after the base
    // name with a 1-based part number.
    writeSplitArchive(*document, {4, 8}, appendTo(zip), options);
    const auto entries = readZip(zip);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(pageTexts(entries.at("Report_1.pdf")), labels("P", 1, 3));
    EXPECT_EQ(pageTexts(entries.at("Report_2.pdf")), labels("P", 4, 7));
    EXPECT_EQ(pageTexts(entries.at("Report_3.pdf")), labels("P", 8, 10));
    // Progress is reported once per part as a rounded percentage: 1/3 gives 33, 2/3 gives 67 and
    // 3/3 gives 100.
    EXPECT_EQ(progress, (std::vector<int>{33, 67, 100}));
}

}  // namespace
}  // namespace vellora::engine
