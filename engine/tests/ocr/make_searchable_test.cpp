#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "fixtures.hpp"
#include "pdf_inspection.hpp"
#include "scan_fixtures.hpp"
#include "vellora/engine/core/error.hpp"
#include "vellora/engine/core/pdf_proxy.hpp"
#include "vellora/engine/core/pdf_service.hpp"
#include "vellora/engine/ocr/make_searchable.hpp"

namespace vellora::engine {
namespace {

using testing::buildScannedPage;
using testing::extractWordBoxes;
using testing::inspectPages;
using testing::KnownWord;
using testing::pageTexts;
using testing::ScanSpec;
using testing::wordAccuracy;
using testing::wordsOf;

struct ScanCase {
    const char* name;
    ScanSpec spec;
    double accuracy;  // least share of the known words read back in order
    // How the page's text is read back: lines tilted by degrees are drawn level word by word,
    // each word over its picture, and only the content order keeps such a line together.
    testing::TextOrder order = testing::TextOrder::Layout;
};

std::vector<std::string> textsOf(const std::vector<KnownWord>& words) {
    std::vector<std::string> texts;
    for (const auto& word : words) texts.push_back(word.text);
    return texts;
}

// Every word the text layer holds that is a known word lies over it: its box's middle within
// 3 points of the nearest known word of the same text. The recogniser's box of a word now and
// then takes in a speck of dust beside it, so a few may lie further, but never a line away; nearly
// all words must be so placed.
void expectWordsOverTheirPicture(const std::vector<testing::WordBox>& boxes, int page, const std::vector<KnownWord>& known,
                                 const char* name) {
    int placed = 0;
    int close = 0;
    for (const auto& box : boxes) {
        if (box.page != page) continue;
        double nearest = std::numeric_limits<double>::infinity();
        for (const auto& word : known) {
            if (word.text != box.text) continue;
            nearest = std::min(nearest, std::hypot((box.xMin + box.xMax) / 2 - word.x, (box.yMin + box.yMax) / 2 - word.y));
        }
        if (std::isinf(nearest)) continue;
        EXPECT_LT(nearest, 18.0) << name << ": \"" << box.text << "\" a line away, at " << box.xMin << ", " << box.yMin;
        ++placed;
        if (nearest <= 3) ++close;
    }
    EXPECT_GE(placed, static_cast<int>(known.size() * 0.97)) << name;
    EXPECT_GE(close, static_cast<int>(std::ceil(placed * 0.98))) << name;
}

void expectSameLook(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after, int pages) {
    auto original = PdfProxy::open(before);
    auto result = PdfProxy::open(after);
    for (int page = 1; page <= pages; ++page) {
        const Raster a = original->render(page, fixedScale(1.5));
        const Raster b = result->render(page, fixedScale(1.5));
        ASSERT_EQ(a.width, b.width) << "page " << page;
        ASSERT_EQ(a.height, b.height) << "page " << page;
        EXPECT_TRUE(a.pixels == b.pixels) << "page " << page << " looks different";
    }
}

// One run over pages as scanners deliver them: each is read back, over its picture, unchanged in
// look. Tilted lines are read after levelling.
TEST(MakeSearchableTest, ScansAreReadBackWordForWordOverTheirPictures) {
    const std::vector<ScanCase> cases = {
        {"clean 300 dpi", {.dpi = 300, .speckled = false, .paragraph = 0}, 0.98},
        {"speckled 300 dpi", {.dpi = 300, .paragraph = 1}, 0.98},
        {"150 dpi tilted 4", {.dpi = 150, .tilt = 4, .paragraph = 0}, 0.99, testing::TextOrder::Content},
        {"150 dpi tilted -2.5", {.dpi = 150, .tilt = -2.5, .paragraph = 1}, 0.99, testing::TextOrder::Content},
        {"150 dpi tilted -4", {.dpi = 150, .tilt = -4, .paragraph = 1}, 0.99, testing::TextOrder::Content},
    };
    std::vector<testing::ScannedPage> scans;
    std::vector<std::vector<std::uint8_t>> parts;
    for (const auto& scanCase : cases) {
        scans.push_back(buildScannedPage(scanCase.spec));
        parts.push_back(scans.back().pdf);
    }
    const auto input = testing::joinPdfs(parts);

    const OcrResult result = makeSearchable(input);
    EXPECT_EQ(result.report.recognised, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(result.report.skipped.empty());
    EXPECT_TRUE(result.report.turned.empty());

    const auto layout = pageTexts(result.pdf);
    const auto content = pageTexts(result.pdf, testing::TextOrder::Content);
    const auto boxes = extractWordBoxes(result.pdf);
    ASSERT_EQ(layout.size(), cases.size());
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const auto known = textsOf(scans[k].words);
        const auto& text = cases[k].order == testing::TextOrder::Layout ? layout[k] : content[k];
        EXPECT_GE(wordAccuracy(known, wordsOf(text)), cases[k].accuracy) << cases[k].name << ":\n" << text;
        expectWordsOverTheirPicture(boxes, static_cast<int>(k) + 1, scans[k].words, cases[k].name);
    }
    expectSameLook(input, result.pdf, static_cast<int>(cases.size()));
}

// Pages shown sideways or upside down get the rotation that shows them upright, and their words
// are read and placed as seen so.
TEST(MakeSearchableTest, TurnedPagesComeOutUpright) {
    struct TurnCase {
        const char* name;
        ScanSpec spec;
        int rotation;  // expected /Rotate
    };
    const std::vector<TurnCase> cases = {
        {"sheet turned 90", {.turn = 90}, 270},
        {"sheet turned 180", {.turn = 180, .paragraph = 1}, 180},
        {"sheet turned 270", {.turn = 270}, 90},
        {"upright sheet shown upside down", {.rotation = 180, .paragraph = 1}, 0},
    };
    std::vector<testing::ScannedPage> scans;
    std::vector<std::vector<std::uint8_t>> parts;
    for (const auto& turnCase : cases) {
        scans.push_back(buildScannedPage(turnCase.spec));
        parts.push_back(scans.back().pdf);
    }
    const OcrResult result = makeSearchable(testing::joinPdfs(parts));

    const auto pages = inspectPages(result.pdf);
    const auto texts = pageTexts(result.pdf);
    const auto boxes = extractWordBoxes(result.pdf);
    ASSERT_EQ(pages.size(), cases.size());
    std::vector<PageTurn> expectedTurns;
    for (std::size_t k = 0; k < cases.size(); ++k) {
        EXPECT_EQ(pages[k].rotation, cases[k].rotation) << cases[k].name;
        EXPECT_GE(wordAccuracy(textsOf(scans[k].words), wordsOf(texts[k])), 0.98) << cases[k].name << ":\n" << texts[k];
        expectWordsOverTheirPicture(boxes, static_cast<int>(k) + 1, scans[k].words, cases[k].name);
        expectedTurns.push_back({static_cast<int>(k) + 1, cases[k].rotation});
    }
    ASSERT_EQ(result.report.turned.size(), expectedTurns.size());
    for (std::size_t k = 0; k < expectedTurns.size(); ++k) {
        EXPECT_EQ(result.report.turned[k].page, expectedTurns[k].page);
        EXPECT_EQ(result.report.turned[k].rotation, expectedTurns[k].rotation);
    }

    // Turning off the orientation leaves every rotation as it was.
    OcrOptions keep;
    keep.rotatePages = false;
    const auto unturned = inspectPages(makeSearchable(testing::joinPdfs(parts), keep).pdf);
    for (std::size_t k = 0; k < cases.size(); ++k) EXPECT_EQ(unturned[k].rotation, cases[k].spec.rotation) << cases[k].name;
}

TEST(MakeSearchableTest, OrientationAloneReportsOrTurns) {
    const auto sideways = buildScannedPage({.turn = 90}).pdf;
    OrientOptions detect;
    detect.detectOnly = true;
    const OrientResult detected = orientPages(sideways, detect);
    ASSERT_EQ(detected.pages.size(), 1u);
    EXPECT_EQ(detected.pages[0].uprightTurn, 270);
    EXPECT_GE(detected.pages[0].confidence, kOrientationConfidence);
    EXPECT_TRUE(detected.pages[0].turned);
    EXPECT_EQ(detected.pages[0].rotation, 0);
    EXPECT_EQ(detected.pdf, sideways);

    const OrientResult turned = orientPages(sideways);
    EXPECT_EQ(inspectPages(turned.pdf)[0].rotation, 270);
    EXPECT_EQ(turned.pages[0].rotation, 270);
    // Text that already reads upright stays as it is, byte for byte.
    const auto upright = testing::buildTextPdf(1);
    const OrientResult unchanged = orientPages(upright);
    EXPECT_FALSE(unchanged.pages[0].turned);
    EXPECT_EQ(unchanged.pdf, upright);
}

// Pages with text are left exactly as they are unless forced; a document of such pages comes
// back byte for byte.
TEST(MakeSearchableTest, PagesWithTextAreLeftAlone) {
    const auto textPage = testing::buildTextPdf(1);
    const auto scan = buildScannedPage({.dpi = 150, .speckled = false});
    const auto mixed = testing::joinPdfs({textPage, scan.pdf});

    EXPECT_EQ(pagesWithText(mixed), (std::vector<bool>{true, false}));

    const OcrResult result = makeSearchable(mixed);
    EXPECT_EQ(result.report.skipped, std::vector<int>{1});
    EXPECT_EQ(result.report.recognised, std::vector<int>{2});
    const auto before = testing::rawPageContents(mixed);
    const auto after = testing::rawPageContents(result.pdf);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_NE(after[1], before[1]);
    EXPECT_EQ(testing::pageTexts(result.pdf)[0], testing::pageTexts(mixed)[0]);

    EXPECT_EQ(makeSearchable(textPage).pdf, textPage);

    OcrOptions force;
    force.force = true;
    EXPECT_EQ(makeSearchable(textPage, force).report.recognised, std::vector<int>{1});
}

TEST(MakeSearchableTest, RefusalsAndCancellation) {
    const auto scan = buildScannedPage({.dpi = 150, .speckled = false}).pdf;
    struct Refusal {
        std::string languages;
        std::string message;
    };
    for (const auto& refusal : std::vector<Refusal>{{"xyz", "Language not installed: xyz"},
                                                    {"eng+../../etc/passwd", "Language not installed: ../../etc/passwd"},
                                                    {"", "Language not installed: "}}) {
        OcrOptions options;
        options.languages = refusal.languages;
        try {
            makeSearchable(scan, options);
            ADD_FAILURE() << refusal.languages << " was accepted";
        } catch (const EngineError& error) {
            EXPECT_EQ(std::string(error.what()), refusal.message);
        }
    }

    OcrOptions cancelled;
    cancelled.cancel.cancel();
    try {
        makeSearchable(scan, cancelled);
        ADD_FAILURE() << "not cancelled";
    } catch (const EngineError& error) {
        EXPECT_TRUE(isCancellation(error)) << error.what();
    }

    try {
        makeSearchable({'n', 'o', 't'});
        ADD_FAILURE() << "not a PDF was accepted";
    } catch (const EngineError& error) {
        EXPECT_EQ(std::string(error.what()).rfind("Make Searchable failed: ", 0), 0u) << error.what();
    }
}

}  // namespace
// The recognisers in flight, and so the run's memory, are the same for ten pages as for a
// hundred, however many cores are asked for; a finer resolution makes fewer; a short document
// still gets no more than its pages.
TEST(MakeSearchableTest, RecognisersInFlightDoNotGrowWithThePages) {
    const ViewportSize letter{612, 792};
    const std::vector<ViewportSize> ten(10, letter), hundred(100, letter), three(3, letter);
    const unsigned manyCores = 64;
    const unsigned atTen = ocrReaderThreads(manyCores, ten, kOcrResolution);
    EXPECT_EQ(ocrReaderThreads(manyCores, hundred, kOcrResolution), atTen);
    EXPECT_LT(atTen, 10u);
    EXPECT_GE(atTen, 2u);
    EXPECT_LT(ocrReaderThreads(manyCores, hundred, kMaxOcrResolution), atTen);
    EXPECT_EQ(ocrReaderThreads(manyCores, three, kOcrResolution), 3u);
    EXPECT_EQ(ocrReaderThreads(2, hundred, kOcrResolution), 2u);
    // A page whose picture alone exceeds the budget is still read, by one recogniser.
    EXPECT_EQ(ocrReaderThreads(manyCores, {ViewportSize{14400, 14400}}, kMaxOcrResolution), 1u);
}

}  // namespace vellora::engine
