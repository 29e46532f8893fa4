/*
 * Tests skew measurement and straightening on PDFs whose text lines are drawn tilted by known
 * angles. detectSkewAngle and detectDocumentSkew must report the tilt. scanAxisProjection and
 * calculateVariance are checked on ink masks for ties, for exact tenths and for agreement with a
 * plain per-pixel search. straightenPDF must redraw each turned page through a form rotated about
 * the page centre and copy pages in the dead band unchanged; drawnMatrix reads that rotation back
 * from the written content.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <regex>
#include <string>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include "fixtures.hpp"
#include "pdf_inspection.hpp"
#include "vellora/engine/core/error.hpp"
#include "vellora/engine/core/pdf_proxy.hpp"
#include "vellora/engine/core/pdf_service.hpp"
#include "vellora/engine/deskew/skew_detection.hpp"
#include "vellora/engine/deskew/straighten_pdf.hpp"

namespace vellora::engine {
namespace {

using testing::buildPdf;
using testing::inspectPages;
using testing::PageSpec;

std::shared_ptr<Document> pageOf(const PageSpec& spec) { return loadPDF(buildPdf({spec})); }

PageSpec skewedPage(double angle) {
    PageSpec spec;
    spec.content = testing::tiltedTextLines(angle);
    return spec;
}

// The "cm" operands of the page's drawing of its content form, as written.
std::vector<double> drawnMatrix(const std::string& content) {
    std::smatch match;
    // Matches only the exact redraw (q, six numbers and cm, /StraightenedContent Do, Q), each part
    // on its own line. No match gives an empty vector, so a size of 6 means the page was redrawn.
    const std::regex pattern(R"(q\n(\S+) (\S+) (\S+) (\S+) (\S+) (\S+) cm\n/StraightenedContent Do\nQ)");
    if (!std::regex_search(content, match, pattern)) return {};
    std::vector<double> values;
    for (int i = 1; i <= 6; ++i) values.push_back(std::stod(match[i]));
    return values;
}

TEST(DetectSkewAngle, FindsTheCorrectionOfTurnedTextLinesAndZeroForLevelOnes) {
    // The second argument is the page number counted from 1. A level page must give 0 within 1e-9,
    // and a tilted one its own angle, sign included, within 0.05.
    EXPECT_NEAR(detectSkewAngle(*pageOf(skewedPage(0)), 1), 0, 1e-9);
    for (double angle : {2.37, -4.81, 0.66, -0.13, 8.2}) {
        EXPECT_NEAR(detectSkewAngle(*pageOf(skewedPage(angle)), 1), angle, 0.05) << angle;
    }
}

TEST(DetectSkewAngle, AnEmptyPageKeepsItsAngleOfZero) {
    PageSpec blank;
    blank.content = "";
    EXPECT_EQ(detectSkewAngle(*pageOf(blank), 1), 0);
    // The search alone ties at 0 everywhere and keeps its first candidate.
    const InkMask empty{40, 30, std::vector<std::uint8_t>(40 * 30, 0)};
    // Centre 0, range 10 and step 1 try -10 to 10. Every variance is 0, so the first candidate,
    // -10, stays.
    EXPECT_EQ(scanAxisProjection(empty, 0, 10, 1).angle, -10);
    EXPECT_EQ(scanAxisProjection(empty, 0, 10, 1).variance, 0);
}

TEST(DetectSkewAngle, FailuresGiveZero) {
    // Page 2 of a one-page file: the failure is swallowed and 0 is returned instead of an error.
    EXPECT_EQ(detectSkewAngle(*pageOf(skewedPage(3)), 2), 0);  // no such page
}

TEST(DetectDocumentSkew, MeasuresEveryPageInOrderAndStopsWhenCancelled) {
    const auto pdf = buildPdf({skewedPage(2.37), skewedPage(0), skewedPage(-4.81), skewedPage(0.66)});
    for (const unsigned threads : {1u, 2u, 16u}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        SkewDetectionOptions options;
        options.resolution = 1200;
        options.threads = threads;
        const auto angles = detectDocumentSkew(pdf, options);
        ASSERT_EQ(angles.size(), 4u);
        for (std::size_t page = 0; page < 4; ++page) {
            // Each angle stays at its own page's place whatever the thread count, within 0.1
            // degrees.
            EXPECT_NEAR(angles[page], (std::vector<double>{2.37, 0, -4.81, 0.66})[page], 0.1) << "page " << page + 1;
        }

        // Cancelled after the first page: no further page is reported, whatever was measured ahead.
        CancelToken cancel;
        std::vector<int> seen;
        try {
            detectDocumentSkew(pdf, options, cancel, [&](int percent) {
                seen.push_back(percent);
                cancel.cancel();
            });
            ADD_FAILURE() << "no error";
        } catch (const EngineError& error) {
            EXPECT_TRUE(isCancellation(error)) << error.what();
        }
        // Four pages: the first report is 100 / 4 = 25, and cancelling inside it leaves no later
        // report.
        EXPECT_EQ(seen, (std::vector<int>{25}));
    }
}

TEST(ScanAxisProjection, EqualVariancesKeepTheSmallerAngle) {
    // One ink pixel: at -5 and +5 degrees it lands whole in one of six bins either way.
    const InkMask dot{1, 1, {1}};
    ASSERT_EQ(calculateVariance(dot, -5), calculateVariance(dot, 5));
    // Centre 0, range 5 and step 10 try only -5 and 5.
    const AxisScan scan = scanAxisProjection(dot, 0, 5, 10);
    EXPECT_EQ(scan.angle, -5);
    // Bin counts 1, 0, 0, 0, 0, 0 give a mean of 1/6 and a mean of squares of 1/6, so the variance
    // is 1/6 − 1/36 = 5/36.
    EXPECT_DOUBLE_EQ(scan.variance, 1.0 / 6 - 1.0 / 36);
}

TEST(ScanAxisProjection, ATenthFoundIsExactlyATenthSoTheFileIsTurnedAsTheScreenShows) {
    // -1 + 9 x 0.1 is -0.09999999999999998 in binary: inside the straightening's dead band,
    // while every screen shows -0.1.
    const auto source = buildPdf({skewedPage(-0.1)});
    auto proxy = PdfProxy::open(source);
    const Raster page = renderPageThumbnail(*proxy, 1, 2400);
    const InkMask mask = buildInkMask(page.pixels.data(), page.width, page.height, 200);
    // Twenty-one candidates from -1 to 1; the answer must equal the literal -0.1, and the redraw
    // below shows that value lies outside the dead band.
    const double found = scanAxisProjection(mask, 0, 1, 0.1).angle;
    EXPECT_EQ(found, -0.1);
    const auto straightened = straightenPDF(*loadPDF(source), {{0, found}});
    EXPECT_EQ(drawnMatrix(inspectPages(straightened)[0].content).size(), 6u);
}

TEST(ScanAxisProjection, ChoosesTheAngleThePixelByPixelReferenceChooses) {
    // The fast passes add neighbouring weights before they reach the bins; the angles they
    // choose must be those of the plain computation, one pixel after another.
    for (double angle : {1.7, -3.26}) {
        auto proxy = PdfProxy::open(buildPdf({skewedPage(angle)}));
        const Raster page = renderPageThumbnail(*proxy, 1, 700);
        const InkMask mask = buildInkMask(page.pixels.data(), page.width, page.height, 200);
        double reference = 0;
        double fast = 0;
        // Three stages, each centred on the result of the one before: ±10 by 1, ±1 by 0.1 and ±0.2
        // by 0.01, giving 21, 21 and 41 candidates.
        for (auto [range, step] : {std::pair{10.0, 1.0}, {1.0, 0.1}, {0.2, 0.01}}) {
            // Starting at variance -1 makes the first candidate win, and the strict > below keeps
            // the earliest, smallest angle on a tie.
            AxisScan best{reference, -1};
            for (int k = 0; k <= static_cast<int>(std::floor(2 * range / step)); ++k) {
                // Rounding to 1e-8 makes each candidate the exact decimal the scan is expected to
                // try, e.g. -0.1 rather than -1 + 9 × 0.1.
                const double candidate = std::round((reference - range + k * step) * 1e8) / 1e8;
                const double variance = calculateVariance(mask, candidate);
                if (variance > best.variance) best = {candidate, variance};
            }
            const AxisScan scanned = scanAxisProjection(mask, fast, range, step);
            // The fast passes sum in another order, so variances may differ by a relative 1e-12;
            // the angles must match exactly.
            EXPECT_NEAR(scanned.variance, best.variance, best.variance * 1e-12);
            reference = best.angle;
            // Each path refines around its own last result, so a stage that chose differently
            // shows up at that stage.
            fast = scanned.angle;
            EXPECT_EQ(fast, reference) << angle << " stage of step " << step;
        }
        SkewDetectionOptions options;
        // With default options, the full detection must return the angle this three-stage search
        // reached.
        EXPECT_EQ(calculateSkewFromPixelData(page.pixels.data(), page.width, page.height, options), reference);
    }
}

TEST(CalculateSkewFromPixelData, ASingleSearchWhenRangeAndStepAreGiven) {
    auto proxy = PdfProxy::open(buildPdf({skewedPage(2.37)}));
    const Raster page = renderPageThumbnail(*proxy, 1, 800);
    SkewDetectionOptions options;
    options.scanRange = 4;
    options.stepSize = 0.5;
    // Candidates run from -4 to 4 by 0.5 with no finer stage, so a 2.37 tilt reads as the nearest
    // candidate, 2.5.
    EXPECT_EQ(calculateSkewFromPixelData(page.pixels.data(), page.width, page.height, options), 2.5);
}

TEST(StraightenPDF, TheDeadBandLeavesExactCopiesAndPointOneTurns) {
    const auto source = buildPdf(4, skewedPage(1));
    // Angles are paired with page indices counted from 0. 0.09 and -0.0999 lie inside the dead
    // band and must be copied; 0.1 and -0.1 must be turned.
    const auto result = straightenPDF(*loadPDF(source), {{0, 0.09}, {1, 0.1}, {2, -0.1}, {3, -0.0999}});
    const auto before = inspectPages(source);
    const auto after = inspectPages(result);
    ASSERT_EQ(after.size(), 4u);
    for (int index : {0, 3}) {
        EXPECT_EQ(after[index].content, before[index].content) << index;
    }
    for (int index : {1, 2}) {
        EXPECT_EQ(drawnMatrix(after[index].content).size(), 6u) << after[index].content;
    }
    EXPECT_TRUE(testing::passesQpdfCheck(result));
}

TEST(StraightenPDF, ALetterPageTurnedByFiveDegreesKeepsItsSizeWithTheContentCentred) {
    const auto result = straightenPDF(*loadPDF(buildPdf(1, skewedPage(5))), {{0, 5}});
    const auto page = inspectPages(result).at(0);
    EXPECT_EQ(page.mediaBox.urx - page.mediaBox.llx, 612);
    EXPECT_EQ(page.mediaBox.ury - page.mediaBox.lly, 792);
    // The correction turns by minus the angle. 306 and 396 are the centre of a 612 × 792 letter
    // page, so the translation makes the centre its own image.
    const double phi = -5 * std::numbers::pi / 180;
    const std::vector<double> expected{std::cos(phi), std::sin(phi), -std::sin(phi), std::cos(phi),
                                       306 - (306 * std::cos(phi) - 396 * std::sin(phi)),
                                       396 - (306 * std::sin(phi) + 396 * std::cos(phi))};
    const auto matrix = drawnMatrix(page.content);
    ASSERT_EQ(matrix.size(), 6u) << page.content;
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(matrix[i], expected[i], 1e-12) << i;
    // The centre maps onto itself, and the page reads level.
    EXPECT_NEAR(matrix[0] * 306 + matrix[2] * 396 + matrix[4], 306, 1e-9);
    EXPECT_NEAR(matrix[1] * 306 + matrix[3] * 396 + matrix[5], 396, 1e-9);
    EXPECT_NEAR(detectSkewAngle(*loadPDF(result), 1), 0, 0.05);
}

TEST(StraightenPDF, ATurnedCroppedPageKeepsRotationCropBoxAndAnnotationsAndReadsLevel) {
    PageSpec spec;
    spec.rotation = 90;
    spec.cropBox = testing::Box{40, 30, 580, 760};
    spec.annotation = testing::Box{50, 40, 70, 60};
    // Lines that run across the page as displayed (upwards in page space), tilted by 3 degrees.
    spec.content = testing::tiltedTextLines(93);
    const auto source = loadPDF(buildPdf({spec}));
    const double detected = detectSkewAngle(*source, 1);
    ASSERT_GT(std::abs(detected), 2.5);

    const auto result = straightenPDF(*source, {{0, detected}});
    const auto page = inspectPages(result).at(0);
    EXPECT_EQ(page.rotation, 90);
    ASSERT_TRUE(page.cropBox.has_value());
    EXPECT_EQ(page.cropBox->llx, 40);
    EXPECT_EQ(page.cropBox->ury, 760);
    ASSERT_EQ(drawnMatrix(page.content).size(), 6u);
    QPDF written;
    written.processMemoryFile("result", reinterpret_cast<const char*>(result.data()), result.size());
    // The single annotation survives in the written page's /Annots.
    EXPECT_EQ(QPDFPageDocumentHelper(written).getAllPages().at(0).getObjectHandle().getKey("/Annots").getArrayNItems(), 1);

    auto proxy = PdfProxy::open(result);
    const Raster shown = renderPageThumbnail(*proxy, 1, 730);
    // The crop box is 540 × 730 points. Turned by 90 it shows 730 wide and 540 high, so a render
    // at 730 keeps one point per pixel.
    EXPECT_EQ(shown.height, 540);  // displayed sideways: 730 x 540 points
    EXPECT_NEAR(detectSkewAngle(*proxy, 1), 0, 0.05);
}

TEST(StraightenPDF, APageWithoutContentIsCopied) {
    PageSpec empty;
    empty.withoutContents = true;
    const auto result = straightenPDF(*loadPDF(buildPdf({skewedPage(2), empty})), {{0, 2}, {1, 2}});
    const auto pages = inspectPages(result);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(drawnMatrix(pages[0].content).size(), 6u);
    // The page without contents keeps its empty content and gets no redraw.
    EXPECT_EQ(pages[1].content, "");
    EXPECT_TRUE(testing::passesQpdfCheck(result));
}

TEST(StraightenPDF, CancellationStopsBeforeTheNextPage) {
    const auto document = loadPDF(buildPdf(3, skewedPage(2)));
    StraightenOptions options;
    std::vector<int> reported;
    options.progress = [&](int percent) {
        reported.push_back(percent);
        if (percent > 0) options.cancel.cancel();
    };
    try {
        straightenPDF(*document, {{0, 2}, {1, 2}, {2, 2}}, options);
        FAIL() << "not cancelled";
    } catch (const EngineError& error) {
        EXPECT_STREQ(error.what(), "Operation cancelled");
    }
    // Three pages: the first finished page reports 100 / 3, which gives 33, and the run then
    // stops.
    EXPECT_EQ(reported, (std::vector<int>{0, 33}));

    StraightenOptions cancelled;
    cancelled.cancel.cancel();
    // A token cancelled in advance fails the run even with no pages to turn.
    EXPECT_THROW(straightenPDF(*document, {}, cancelled), EngineError);
}

TEST(StraightenPDF, ReportsEveryPage) {
    std::vector<int> reported;
    StraightenOptions options;
    options.progress = [&](int percent) { reported.push_back(percent); };
    straightenPDF(*loadPDF(buildPdf(4, skewedPage(2))), {{1, 2}}, options);
    // Only index 1 is turned, yet each of the four pages is reported, in steps of 100 / 4 = 25.
    EXPECT_EQ(reported, (std::vector<int>{0, 25, 50, 75, 100}));
}

}  // namespace
}  // namespace vellora::engine
