/*
 * Tests the redaction mode of processPDF end to end: each test builds or loads a PDF, sends cutout
 * areas through `redact`, and judges the output by pdftotext word boxes, renders taken before and
 * after, and walks over the QPDF objects. Areas are first written as `Shown` rectangles in
 * pdftotext's top-left measure, and `areaOver` turns them into the y-up EffectArea the engine
 * takes. `expectRedacted` and `changedOutside` then check that no word is left under the area,
 * that the rest stays where it was, and that nothing outside changed. Parameterised suites repeat
 * these checks over several font producers and composed page structures; the standalone tests
 * cover rotation, crop boxes, paths, images, forms, annotations and the fallback to flattening.
 */
#include <gtest/gtest.h>

#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cmath>
#include <functional>

#include "fixtures.hpp"
#include "pdf_inspection.hpp"
#include "redaction_fixtures.hpp"
#include "vellora/engine/pipeline/rect_effect_service.hpp"
#include "vellora/engine/redaction/text_search.hpp"

namespace vellora::engine {
namespace {

using testing::TextLine;
using testing::WordBox;

// A rectangle as pdftotext measures it: points from the displayed page's top-left corner.
struct Shown {
    // x grows rightward and y downward, so `top` is smaller than `bottom` for any non-empty
    // rectangle.
    double left, top, right, bottom;
};

// Strict overlap on both axes, so a word that only touches an edge does not count: a word ending
// at xMax 170 does not meet an area whose left is 170.
bool meets(const WordBox& word, const Shown& area) {
    return word.xMin < area.right && area.left < word.xMax && word.yMin < area.bottom && area.top < word.yMax;
}

// The cutout area over `shown` on a page whose media box is `height` points high, turned 0 or 90
// degrees. pdftotext measures from the media box's corner; area records from the visible box's
// corner, which lies `cropLeft`, `cropBottom` into the media box.
EffectArea areaOver(int page, const Shown& shown, double height, int rotation = 0, double cropLeft = 0,
                    double cropBottom = 0) {
    // EffectArea pages are zero-based, while the page numbers used for renders and word boxes in
    // these tests are one-based: `areaOver(0, ...)` goes with `expectRedacted(..., 1, ...)`.
    EffectArea area{.page = page, .method = "cutout"};
    // In this branch `height` is not used; the displayed width and height swap roles, so the shown
    // vertical extent becomes the area's width.
    if (rotation == 90) {  // the page turned a quarter clockwise shows unrotated (x, y) at (y, x)
        area.x = shown.top;
        area.y = shown.left;
        area.width = shown.bottom - shown.top;
        area.height = shown.right - shown.left;
    } else {
        area.x = shown.left;
        // Flips y to the bottom-up measure. For kMiddle on a 792-point page: x 170, y 792 − 133 =
        // 659, width 160, height 15, so the area spans 659 to 674 and holds the second line's
        // baseline at 792 − 130 = 662.
        area.y = height - shown.bottom;
        area.width = shown.right - shown.left;
        area.height = shown.bottom - shown.top;
    }
    // The crop offsets apply after either branch. In the crop test, a word shown from x 99 becomes
    // an area at x 49 with cropLeft 50.
    area.x -= cropLeft;
    area.y -= cropBottom;
    return area;
}

// The output bytes, plus every page the engine reported as flattened, in the order of the
// callbacks.
struct Redacted {
    std::vector<std::uint8_t> pdf;
    std::vector<int> flattened;
};

Redacted redact(const std::vector<std::uint8_t>& input, const std::vector<EffectArea>& areas) {
    Redacted result;
    ProcessPdfOptions options;
    options.redact = true;
    options.scale = 2;
    // The callback holds `result` by reference and is called only while processPDF runs; the
    // numbers it passes are one-based, as the flattening test expects {1} for an area on page 0.
    options.pageFlattened = [&result](int page) { result.flattened.push_back(page); };
    result.pdf = processPDF(input, areas, options);
    return result;
}

// Where the page rendered before and after redaction differs outside the areas, widened by a
// band of `band` pixels for the anti-aliasing at their edges; "none" when nowhere. `origin` is
// the displayed page's top-left corner in the areas' coordinates (a crop box's corner).
std::string changedOutside(const std::vector<std::uint8_t>& input, const std::vector<std::uint8_t>& output, int page,
                           const std::vector<Shown>& areas, Shown origin = {0, 0, 0, 0}) {
    // The render scale has to match `redact`'s `options.scale`, or the area's pixel bounds below
    // would not line up.
    constexpr double kScale = 2;  // the scale `redact` saves at
    constexpr int kBand = 3;
    constexpr int kTolerance = 24;  // glyphs moved by a rounding of their advance shade differently
    // Both files are rendered at the same page number and scale, so their pixels compare one to
    // one.
    const Raster before = PdfProxy::open(input)->render(page, fixedScale(kScale));
    const Raster after = PdfProxy::open(output)->render(page, fixedScale(kScale));
    // Returning before the loop keeps `after.row(y)` within bounds, since the loop runs over
    // `before`'s size.
    if (before.width != after.width || before.height != after.height) return "the page changed its size";
    auto nearAnArea = [&](int x, int y) {
        return std::any_of(areas.begin(), areas.end(), [&](const Shown& area) {
            // The area is moved by the origin, scaled to pixels and widened by kBand. For kMiddle
            // with no origin: x from 170·2 − 3 = 337 to 330·2 + 3 = 663. Only origin.left and
            // origin.top are used.
            return x >= (area.left - origin.left) * kScale - kBand && x <= (area.right - origin.left) * kScale + kBand &&
                   y >= (area.top - origin.top) * kScale - kBand && y <= (area.bottom - origin.top) * kScale + kBand;
        });
    };
    int changed = 0;
    std::string first;
    for (int y = 0; y < before.height; ++y) {
        for (int x = 0; x < before.width; ++x) {
            if (nearAnArea(x, y)) continue;
            // Four bytes a pixel; a pixel counts once however many of its channels differ, because
            // of the `break` below.
            const std::uint8_t* a = before.row(y) + 4 * x;
            const std::uint8_t* b = after.row(y) + 4 * x;
            for (int c = 0; c < 4; ++c) {
                if (std::abs(a[c] - b[c]) <= kTolerance) continue;
                // Only the first changed pixel is reported, so the message stays short however
                // many pixels differ.
                if (changed++ == 0) first = " first at pixel " + std::to_string(x) + ", " + std::to_string(y);
                break;
            }
        }
    }
    return changed == 0 ? "none" : std::to_string(changed) + " pixels" + first;
}

// What every redaction must hold: no word left under the area, every other word where it was,
// the page unchanged outside the area, and a sound file.
void expectRedacted(const std::vector<std::uint8_t>& input, const std::vector<std::uint8_t>& output, int page,
                    const Shown& area, Shown origin = {0, 0, 0, 0}) {
    // The single area goes in as a one-element list.
    EXPECT_EQ(changedOutside(input, output, page, {area}, origin), "none");
    const auto before = testing::extractWordBoxes(input);
    const auto after = testing::extractWordBoxes(output);
    int covered = 0;
    // Only words of the page under test are judged; words on other pages are not checked here.
    for (const auto& word : before) {
        if (word.page != page) continue;
        if (meets(word, area)) {
            ++covered;
            continue;
        }
        // A kept word must come back with the same text and with xMin, yMin and xMax each within
        // 0.1 point; yMax is not compared.
        const bool kept = std::any_of(after.begin(), after.end(), [&](const WordBox& moved) {
            return moved.page == page && moved.text == word.text && std::abs(moved.xMin - word.xMin) <= 0.1 &&
                   std::abs(moved.yMin - word.yMin) <= 0.1 && std::abs(moved.xMax - word.xMax) <= 0.1;
        });
        EXPECT_TRUE(kept) << "\"" << word.text << "\" at " << word.xMin << ", " << word.yMin << " moved or went";
    }
    // Without this check, an area placed beside every word would pass the checks above with
    // nothing redacted.
    EXPECT_GT(covered, 0) << "the area covers no word of the input";
    for (const auto& word : after) {
        if (word.page != page) continue;
        EXPECT_FALSE(meets(word, area)) << "\"" << word.text << "\" is still under the area " << word.xMin << "," << word.yMin << "," << word.xMax << "," << word.yMax << " area " << area.left << "," << area.top << "," << area.right << "," << area.bottom;
    }
    EXPECT_TRUE(testing::passesQpdfCheck(output));
}

// Baselines are in points from the page top; they sit 30 points apart, which leaves kMiddle room
// to cover only the second line.
const std::vector<TextLine> kLines = {
    {"The quick brown fox jumps over the lazy dog.", 72, 100},
    {"Account number 1234-5678-9012 belongs to Jane Roe.", 72, 130},
    {"Public closing line that stays readable.", 72, 160},
};
// Over "1234-5678-9012 belongs" on the second line, and nothing of the lines around it.
const Shown kMiddle{170, 118, 330, 133};

// One text producer and the strings its checks use; the defaults fit kLines, and only the Type3
// entry overrides them.
struct Producer {
    const char* name;
    std::function<std::vector<std::uint8_t>()> make;
    const char* hidden = "1234";                     // text under the area
    const char* kept = "Public closing line";        // text elsewhere
    const char* word = "belongs";                    // a word under the area between two spaces
};

// The fixture holds no state; each test reads its Producer through GetParam().
class ProducerRedaction : public ::testing::TestWithParam<Producer> {};

// An empty `flattened` means every page kept its text and none had to be redrawn as a picture.
TEST_P(ProducerRedaction, RemovesTheWordsUnderTheAreaAndKeepsTheRestInPlace) {
    const auto input = GetParam().make();
    const auto result = redact(input, {areaOver(0, kMiddle, 792)});
    EXPECT_TRUE(result.flattened.empty());
    expectRedacted(input, result.pdf, 1, kMiddle);
    const auto text = testing::extractText(result.pdf);
    EXPECT_EQ(text.find(GetParam().hidden), std::string::npos);
    EXPECT_NE(text.find(GetParam().kept), std::string::npos);
}

// Pictures of the page in the file (a cutout's box is one pixel stretched over its area).
int picturesIn(const std::vector<std::uint8_t>& pdf) {
    // Every image stream in the file is counted, drawn or not, so an unused copy of the page's
    // picture would still count.
    QPDF qpdf;
    qpdf.processMemoryFile("pdf", reinterpret_cast<const char*>(pdf.data()), pdf.size());
    int pictures = 0;
    for (auto& object : qpdf.getAllObjects()) {
        if (object.isStream() && object.getDict().getKey("/Subtype").isNameAndEquals("/Image") &&
            object.getDict().getKey("/Width").getIntValue() > 1) {
            ++pictures;
        }
    }
    return pictures;
}

// Here the areas come from the engine's own search rather than from pdftotext boxes.
TEST_P(ProducerRedaction, AMatchsOwnAreaTakesItsGlyphsWithoutRedrawingAny) {
    // The search's area holds the word's glyphs whole and reaches only into the spaces around
    // it: they go as text, and nothing of the page needs redrawing as a picture.
    const auto input = GetParam().make();
    // Words mode searches for `word` as a whole word; each match may carry several boxes, all in
    // bottom-up page points.
    const auto matches = redaction::findText(input, {{redaction::SearchMode::Words, GetParam().word}});
    ASSERT_FALSE(matches.empty());
    std::vector<EffectArea> areas;
    std::vector<Shown> shown;
    for (const auto& match : matches) {
        for (const auto& box : match.boxes) {
            areas.push_back({.page = match.page, .x = box.x, .y = box.y, .width = box.width, .height = box.height,
                             .method = "cutout"});
            // Turns each box back into the top-down measure, taking the page to be 792 high: a box
            // at y 659, height 15 becomes top 118 and bottom 133.
            shown.push_back({box.x, 792 - box.y - box.height, box.x + box.width, 792 - box.y});
        }
    }
    const auto result = redact(input, areas);
    EXPECT_TRUE(result.flattened.empty());
    // Cutout boxes are one-sample images, so any wider image would be part of the page redrawn as
    // a picture.
    EXPECT_EQ(picturesIn(result.pdf), 0);
    const auto text = testing::extractText(result.pdf);
    EXPECT_EQ(text.find(GetParam().word), std::string::npos);
    EXPECT_NE(text.find(GetParam().kept), std::string::npos);
    // The page number is one-based here, and all the shown areas are excused together.
    EXPECT_EQ(changedOutside(input, result.pdf, 1, shown), "none");
}

// Each Producer's name becomes the suffix of its test names through the lambda at the end.
INSTANTIATE_TEST_SUITE_P(
    Producers, ProducerRedaction,
    ::testing::Values(
        Producer{"CairoTrueType", [] { return testing::cairoTextPdf("DejaVu Sans", kLines); }},
        Producer{"CairoOpenTypeCff", [] { return testing::cairoTextPdf("Latin Modern Roman", kLines); }},
        Producer{"CairoCidGreek",
                 [] {
                     // The second line only gains a Greek prefix, so the default `hidden` and
                     // `word` strings still occur in the document.
                     auto lines = kLines;
                     // Non-Latin text makes cairo embed a composite CID font, per its fixture's
                     // description, which is the case this entry exercises.
                     lines[1].text = "Αριθμός λογαριασμού 1234-5678-9012 belongs to Jane Roe.";
                     return testing::cairoTextPdf("DejaVu Sans", lines);
                 }},
        Producer{"Type3",
                 [] {
                     // All in capitals, so the overrides after the lambda name "SECRET" both as
                     // the hidden text and as the searched word.
                     return testing::type3TextPdf({{"THE QUICK BROWN FOX JUMPS", 72, 100},
                                                   {"ACCOUNT NUMBER SECRET BELONGS HERE", 72, 130},
                                                   {"PUBLIC CLOSING LINE", 72, 160}});
                 },
                 "SECRET", "PUBLIC CLOSING LINE", "SECRET"},
        Producer{"StandardFontWithoutWidths",
                 [] {
                     // The page is written directly as a content stream using /F1, instead of
                     // going through a producer.
                     std::string content;
                     for (const auto& line : kLines) {
                         // PDF y grows upward, so the top-based baseline is flipped: 100 becomes
                         // "692.000000" as std::to_string writes it. The text is put between
                         // parentheses unescaped, which holds for kLines since none of its lines
                         // contain parentheses or backslashes.
                         content += "BT /F1 14 Tf 72 " + std::to_string(792 - line.baseline) + " Td (" + line.text +
                                    ") Tj ET\n";
                     }
                     return testing::buildPdf({testing::PageSpec{.content = content}});
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// Paragraph text is longer than kLines', so TeX's line breaks fix the positions and the area is
// found afterwards.
TEST(Redaction, TexDocumentWithType1Fonts) {
    const auto input = testing::texPdf({"The quick brown fox jumps over the lazy dog and keeps running through the field.",
                                        "Account number 1234-5678-9012 belongs to Jane Roe, whose address stays private.",
                                        "Public closing line that stays readable."});
    // Find the account number where TeX set it, and cover it.
    const auto words = testing::extractWordBoxes(input);
    const auto number = std::find_if(words.begin(), words.end(), [](const WordBox& w) { return w.text == "1234-5678-9012"; });
    ASSERT_NE(number, words.end());
    // One point wider on each side and one point shorter at top and bottom, so the area holds the
    // whole word and does not reach into the neighbouring lines.
    const Shown area{number->xMin - 1, number->yMin + 1, number->xMax + 1, number->yMax - 1};
    // The page height is read from the file rather than taken as 792.
    const double height = testing::inspectPages(input).at(0).mediaBox.ury;
    const auto result = redact(input, {areaOver(0, area, height)});
    EXPECT_TRUE(result.flattened.empty());
    expectRedacted(input, result.pdf, 1, area);
    EXPECT_EQ(testing::extractText(result.pdf).find("1234"), std::string::npos);
}

TEST(Redaction, AreaOverTheUpperPartOfALineTakesItsWords) {
    // The area covers the letters of the first line but not its baseline.
    const auto input = testing::buildPdf({testing::PageSpec{
        .content = "BT /F1 14 Tf 72 400 Td (Upper part secret) Tj ET\nBT /F1 14 Tf 72 300 Td (Other line kept) Tj ET"}});
    // In bottom-up terms this spans y 402 to 412: the baseline at 400 lies below the area, so only
    // the upper parts of the glyphs of the first line are covered.
    const Shown area{60, 792 - 412, 300, 792 - 402};
    const auto result = redact(input, {areaOver(0, area, 792)});
    expectRedacted(input, result.pdf, 1, area);
    EXPECT_EQ(testing::extractText(result.pdf).find("secret"), std::string::npos);
}

// The same content is redacted twice: once on a page rotated by 90 degrees, once on a page with a
// crop box.
TEST(Redaction, RotatedPageAndCropBox) {
    const std::string content = "BT /F1 14 Tf 100 300 Td (Rotated secret words here) Tj ET\n"
                                "BT /F1 14 Tf 100 500 Td (Other line kept as is) Tj ET\n";
    const auto rotated = testing::buildPdf({testing::PageSpec{.rotation = 90, .content = content}});
    const auto words = testing::extractWordBoxes(rotated);
    const auto secret = std::find_if(words.begin(), words.end(), [](const WordBox& w) { return w.text == "secret"; });
    ASSERT_NE(secret, words.end());
    // Half a point in from the word's top and bottom keeps the area clear of the other line.
    const Shown overSecret{secret->xMin - 1, secret->yMin + 0.5, secret->xMax + 1, secret->yMax - 0.5};
    // The 792 passed here is ignored by `areaOver` for a rotation of 90.
    auto result = redact(rotated, {areaOver(0, overSecret, 792, 90)});
    expectRedacted(rotated, result.pdf, 1, overSecret);

    const auto cropped =
        testing::buildPdf({testing::PageSpec{.cropBox = testing::Box{50, 200, 550, 700}, .content = content}});
    const auto croppedWords = testing::extractWordBoxes(cropped);
    const auto word = std::find_if(croppedWords.begin(), croppedWords.end(), [](const WordBox& w) { return w.text == "secret"; });
    ASSERT_NE(word, croppedWords.end());
    const Shown overWord{word->xMin - 1, word->yMin + 0.5, word->xMax + 1, word->yMax - 0.5};
    // The crop box's lower-left corner (50, 200) is given as the offset, since areas are measured
    // from the visible box.
    result = redact(cropped, {areaOver(0, overWord, 792, 0, 50, 200)});
    // The origin's top 792 − 700 = 92 is the crop box's top edge measured from the media box's
    // top; only its left and top are used.
    expectRedacted(cropped, result.pdf, 1, overWord, Shown{50, 792 - 700, 0, 0});
}

// The content streams of every page, decoded.
std::vector<std::string> decodedContents(const std::vector<std::uint8_t>& pdf) {
    // One decoded string a page, in page order.
    std::vector<std::string> contents;
    for (const auto& page : testing::inspectPages(pdf)) contents.push_back(page.content);
    return contents;
}

TEST(Redaction, PagesWithoutAreasKeepTheirContentStreamsByteForByte) {
    // Three identical pages, so any change on the first or third would show as a difference
    // against the input.
    const auto input = testing::buildPdf(3, testing::PageSpec{.content = "BT /F1 24 Tf 72 700 Td (Same words) Tj ET"});
    // The area spans y 692 to 732 bottom-up on the second page, covering the 24-point text at
    // baseline 700.
    const auto result = redact(input, {areaOver(1, Shown{60, 60, 300, 100}, 792)});
    const auto before = testing::rawPageContents(input);
    const auto after = testing::rawPageContents(result.pdf);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[2], before[2]);
    EXPECT_NE(after[1], before[1]);
    // `pageTexts` is zero-based here; the second page's only line was inside the area, so no text
    // is left.
    EXPECT_EQ(testing::pageTexts(result.pdf)[1], "");
}

// The area spans x 90 to 190 and y 450 to 700: the blue square lies wholly inside, the red bar
// crosses it, the green square lies outside.
TEST(Redaction, PathsInsideAreDroppedAndCrossingPathsClipped) {
    const std::string content = "0 0 1 rg 100 600 50 50 re f\n"  // inside the area
                                "1 0 0 rg 80 500 300 20 re f\n"   // across it
                                "0 1 0 rg 400 100 50 50 re f\n";  // elsewhere
    const auto input = testing::buildPdf({testing::PageSpec{.content = content}});
    const auto result = redact(input, {EffectArea{.page = 0, .x = 90, .y = 450, .width = 100, .height = 250, .method = "cutout"}});
    const std::string redacted = decodedContents(result.pdf)[0];
    EXPECT_EQ(redacted.find("100 600 50 50 re"), std::string::npos);
    // Checks that an even-odd clip with no painting, "W* n", appears in the content.
    EXPECT_NE(redacted.find("W* n"), std::string::npos);
    EXPECT_NE(redacted.find("80 500 300 20 re"), std::string::npos);
    EXPECT_NE(redacted.find("400 100 50 50 re"), std::string::npos);
    // The crossing bar still shows beside the area.
    const Raster page = PdfProxy::open(result.pdf)->render(1, fixedScale(1));
    // At scale 1, row 792 − 510 is user y 510 inside the red bar, and x 300 lies right of the
    // area's edge at 190, so the pixel should stay red.
    const std::uint8_t* beside = page.row(792 - 510) + 4 * 300;
    EXPECT_GT(beside[0], 200);
    EXPECT_LT(beside[1], 60);
}

// A page whose resources are a stream (no reader takes one for resources): redacted like any
// other, the resources taking the cut-out's image, instead of failing on QPDF's copy of them.
TEST(Redaction, PageWhoseResourcesAreAStreamIsRedacted) {
    const std::string content = "0 0 1 rg 100 600 50 50 re f\n"  // inside the area
                                "0 1 0 rg 400 100 50 50 re f\n";  // elsewhere
    const auto built = testing::buildPdf({testing::PageSpec{.content = content}});
    QPDF qpdf;
    qpdf.processMemoryFile("in", reinterpret_cast<const char*>(built.data()), built.size());
    auto page = QPDFPageDocumentHelper(qpdf).getAllPages().at(0).getObjectHandle();
    // The page's resources become an empty stream, and the file is written back out and used as
    // the input.
    page.replaceKey("/Resources", qpdf.newStream(""));
    QPDFWriter writer(qpdf);
    writer.setOutputMemory();
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    const std::vector<std::uint8_t> input(buffer->getBuffer(), buffer->getBuffer() + buffer->getSize());

    // The area spans 90 to 190 by 590 to 690, which holds the blue square at 100 to 150 by 600 to
    // 650.
    const auto result = redact(input, {EffectArea{.page = 0, .x = 90, .y = 590, .width = 100, .height = 100, .method = "cutout"}});
    EXPECT_TRUE(result.flattened.empty());
    const std::string redacted = decodedContents(result.pdf)[0];
    EXPECT_EQ(redacted.find("100 600 50 50 re"), std::string::npos);
    EXPECT_NE(redacted.find("400 100 50 50 re"), std::string::npos);
    const Raster shown = PdfProxy::open(result.pdf)->render(1, fixedScale(1));
    EXPECT_EQ(shown.row(792 - 625)[4 * 125 + 2], 255);  // white where the blue square was
    EXPECT_LT(shown.row(792 - 125)[4 * 425 + 0], 60);    // the green one still there
    EXPECT_TRUE(testing::passesQpdfCheck(result.pdf));
}

// The decoded samples of the image a page draws under `name`.
std::string imageSamples(QPDF& qpdf, int pageIndex, QPDFObjectHandle& image) {
    // The page's images are walked in the map's order and the last is kept, which is the only one
    // on the scanned test page.
    auto page = QPDFPageDocumentHelper(qpdf).getAllPages().at(pageIndex);
    for (auto& [name, xobject] : page.getImages()) image = xobject;
    Pl_Buffer buffer("samples");
    // qpdf_dl_all decodes every filter, so the samples compare raw and do not depend on how each
    // file compressed them.
    image.pipeStreamData(&buffer, 0, qpdf_dl_all);
    auto data = buffer.getBufferSharedPointer();
    return {reinterpret_cast<const char*>(data->getBuffer()), data->getSize()};
}

TEST(Redaction, ScannedPageLosesTheAreasPixelsAndItsHiddenText) {
    const auto input = testing::scannedPagePdf("Hidden recognised secret text", 300);
    // The area covers the recognised text's baseline at 300 and about 20 points above it.
    const Shown area{60, 280, 400, 310};
    const auto result = redact(input, {areaOver(0, area, 792)});
    expectRedacted(input, result.pdf, 1, area);

    QPDF before, after;
    before.processMemoryFile("in", reinterpret_cast<const char*>(input.data()), input.size());
    after.processMemoryFile("out", reinterpret_cast<const char*>(result.pdf.data()), result.pdf.size());
    QPDFObjectHandle original, painted;
    const std::string oldSamples = imageSamples(before, 0, original);
    const std::string newSamples = imageSamples(after, 0, painted);
    ASSERT_EQ(oldSamples.size(), newSamples.size());
    // The painted image has to be a new object, not an edited version of the original.
    EXPECT_NE(painted.getObjGen(), original.getObjGen());
    // The image is 306 x 396 over 612 x 792 points: a pixel is two points.
    for (int y = 0; y < 396; ++y) {
        for (int x = 0; x < 306; ++x) {
            // A sample covers two points each way, and rows run down from the page top as
            // top-based points do. Sample x 30 covers 60 to 62 and lies under an area starting at
            // 60; sample x 29 covers 58 to 60 and does not.
            const bool under = x * 2 + 2 > area.left && x * 2 < area.right && y * 2 + 2 > area.top && y * 2 < area.bottom;
            const auto value = static_cast<unsigned char>(newSamples[y * 306 + x]);
            if (under) {
                ASSERT_EQ(value, 255) << x << ", " << y;
            } else if (x * 2 + 2 < area.left - 2 || x * 2 > area.right + 2 || y * 2 + 2 < area.top - 2 || y * 2 > area.bottom + 2) {
                ASSERT_EQ(newSamples[y * 306 + x], oldSamples[y * 306 + x]) << x << ", " << y;
            }
        }
    }
}

// The decoded data of every image stream in the file, drawn or not.
std::vector<std::string> everyImageInTheFile(const std::vector<std::uint8_t>& pdf) {
    // Soft masks are image streams too, so they are included, as are images that no page draws.
    QPDF qpdf;
    qpdf.processMemoryFile("pdf", reinterpret_cast<const char*>(pdf.data()), pdf.size());
    std::vector<std::string> images;
    for (auto& object : qpdf.getAllObjects()) {
        if (!object.isStream() || !object.getDict().getKey("/Subtype").isNameAndEquals("/Image")) continue;
        auto data = object.getStreamData(qpdf_dl_all);
        images.emplace_back(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    }
    return images;
}

TEST(Redaction, TheOriginalsOfPaintedImagesLeaveTheFile) {
    const auto input = testing::imagesAcrossPdf();
    const auto m = testing::kMiddleOfPage;
    // kMiddleOfPage flipped to top-based: {206, 296, 406, 496}.
    const auto result = redact(input, {areaOver(0, Shown{m.llx, 792 - m.ury, m.urx, 792 - m.lly}, 792)});
    const auto before = everyImageInTheFile(input);
    const auto after = everyImageInTheFile(result.pdf);
    ASSERT_EQ(before.size(), 3u);  // two images and a soft mask
    for (const auto& original : before) {
        // Each original image, and the mask, must have changed; an exact copy anywhere in the
        // file, even unused, fails the test.
        EXPECT_EQ(std::count(after.begin(), after.end(), original), 0) << "an image kept its samples under the area";
    }
}

TEST(Redaction, AnImagesSoftMaskLosesTheAreaToo) {
    const auto input = testing::imagesAcrossPdf();
    const auto m = testing::kMiddleOfPage;
    const auto result = redact(input, {areaOver(0, Shown{m.llx, 792 - m.ury, m.urx, 792 - m.lly}, 792)});
    // Returns the samples of the first drawn image that has a soft mask stream, or an empty string
    // when there is none.
    auto maskSamples = [](const std::vector<std::uint8_t>& pdf) {
        QPDF qpdf;
        qpdf.processMemoryFile("pdf", reinterpret_cast<const char*>(pdf.data()), pdf.size());
        auto page = QPDFPageDocumentHelper(qpdf).getAllPages().at(0);
        for (auto& [name, image] : page.getImages()) {
            auto mask = image.getDict().getKey("/SMask");
            if (!mask.isStream()) continue;
            auto data = mask.getStreamData(qpdf_dl_all);
            return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
        }
        return std::string();
    };
    const std::string before = maskSamples(input);
    const std::string after = maskSamples(result.pdf);
    // One byte per mask sample, 400 × 320.
    ASSERT_EQ(before.size(), 400u * 320u);
    ASSERT_EQ(after.size(), before.size());
    // The image starts at x = 312, half a point a sample; the area ends at x = 406.
    for (int y = 0; y < 320; ++y) {
        for (int x = 0; x < 400; ++x) {
            const auto value = static_cast<unsigned char>(after[y * 400 + x]);
            // Sample x begins at 312 + x/2 points, so sample 188 begins exactly at the area's
            // right edge at 406: samples 0 to 187 must be 255, 188 and 189 are left unchecked, and
            // from 190 on they must keep their values. Every row is checked, so the whole image
            // height lies inside the area.
            if (x < 188) {
                ASSERT_EQ(value, 255) << x << ", " << y;
            } else if (x > 189) {
                ASSERT_EQ(after[y * 400 + x], before[y * 400 + x]) << x << ", " << y;
            }
        }
    }
}

// One area on the first page only, while the form is shared by both pages.
TEST(Redaction, FormXObjectIsRedactedOnlyOnThePageWithTheArea) {
    const auto input = testing::formPagesPdf(kLines);
    const auto result = redact(input, {areaOver(0, kMiddle, 792)});
    expectRedacted(input, result.pdf, 1, kMiddle);
    const auto pages = testing::pageTexts(result.pdf);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].find("1234"), std::string::npos);
    // The second page still draws the form with the number, so the shared form was not redacted in
    // place.
    EXPECT_NE(pages[1].find("1234-5678-9012"), std::string::npos);
}

TEST(Redaction, FormTakingThePagesResourcesLeavesNoTraceOfTheOriginal) {
    // The page's resources name the form itself: its redacted copy must not take that name along.
    const auto input = testing::formPagesPdf(kLines, true);
    // Checks the secret is readable in the input, so its absence from the output means something.
    ASSERT_NE(testing::uncompressedFile(input).find("5678"), std::string::npos);
    ProcessPdfOptions options;
    options.redact = true;
    options.scale = 2;
    // The single area is applied to every page, which is why both pages are checked below.
    options.applyToAllPages = true;
    const auto output = processPDF(input, {areaOver(0, kMiddle, 792)}, options);
    expectRedacted(input, output, 1, kMiddle);
    expectRedacted(input, output, 2, kMiddle);
    const std::string file = testing::uncompressedFile(output);
    ASSERT_NE(file.find("Public closing line"), std::string::npos);
    // The whole file is searched, so a leftover copy of the original form in an unused object
    // would also fail.
    for (const char* secret : {"1234", "5678", "9012", "belongs"}) {
        EXPECT_EQ(file.find(secret), std::string::npos) << secret << " is still in the file";
    }
}

// Pages whose parts are shared or composed: each drawing judged where it is drawn, the rest
// of the page as it was.
struct ComposedPage {
    const char* name;
    std::function<std::vector<std::uint8_t>()> make;
    const char* hidden;  // a word drawn only inside the middle
};

class ComposedPageRedaction : public ::testing::TestWithParam<ComposedPage> {};

// Only words inside the middle are forbidden; `expectRedacted` is not used, because drawings that
// cross the middle may change where they lie inside it.
TEST_P(ComposedPageRedaction, LeavesNothingInsideTheAreaAndChangesNothingOutsideIt) {
    const auto input = GetParam().make();
    const auto m = testing::kMiddleOfPage;
    const Shown middle{m.llx, 792 - m.ury, m.urx, 792 - m.lly};
    const auto result = redact(input, {areaOver(0, middle, 792)});
    EXPECT_TRUE(result.flattened.empty());
    for (const auto& word : testing::extractWordBoxes(result.pdf)) {
        EXPECT_FALSE(meets(word, middle)) << "\"" << word.text << "\" is still under the area at " << word.xMin << ", "
                                          << word.yMin;
    }
    EXPECT_EQ(changedOutside(input, result.pdf, 1, {middle}), "none");
    const auto text = testing::extractText(result.pdf);
    EXPECT_NE(text.find("Label above stays"), std::string::npos);
    EXPECT_NE(text.find("Label below stays"), std::string::npos);
    // An empty `hidden` skips this check; of the fixtures listed, only the soft mask entry names a
    // word.
    if (*GetParam().hidden) {
        // Makes sure the word really was there in the input before its removal is checked.
        EXPECT_NE(testing::extractText(input).find(GetParam().hidden), std::string::npos);
        EXPECT_EQ(text.find(GetParam().hidden), std::string::npos);
    }
    EXPECT_TRUE(testing::passesQpdfCheck(result.pdf));
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ComposedPageRedaction,
    ::testing::Values(ComposedPage{"FormDrawnAtSeveralPlaces", testing::repeatedFormPdf, ""},
                      ComposedPage{"TwoImagesAcross", testing::imagesAcrossPdf, ""},
                      ComposedPage{"TransparencyGroups", [] { return testing::transparencyGroupsPdf(false); }, ""},
                      ComposedPage{"KnockoutGroups", [] { return testing::transparencyGroupsPdf(true); }, ""},
                      ComposedPage{"SoftMask", testing::softMaskPdf, "WORDS"},
                      ComposedPage{"Patterns", testing::patternsPdf, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Redaction, AnnotationsUnderAnAreaGo) {
    // Both pages get an annotation at 100 to 200 by 100 to 150.
    const auto input = testing::buildPdf({testing::PageSpec{.annotation = testing::Box{100, 100, 200, 150}},
                                          testing::PageSpec{.annotation = testing::Box{100, 100, 200, 150}}});
    // The first area lies inside the first page's annotation; the second lies away from the second
    // page's.
    const auto result = redact(input, {EffectArea{.page = 0, .x = 150, .y = 120, .width = 10, .height = 10, .method = "cutout"},
                                       EffectArea{.page = 1, .x = 300, .y = 300, .width = 10, .height = 10, .method = "cutout"}});
    QPDF qpdf;
    qpdf.processMemoryFile("out", reinterpret_cast<const char*>(result.pdf.data()), result.pdf.size());
    auto pages = QPDFPageDocumentHelper(qpdf).getAllPages();
    // The redacted page keeps an empty /Annots array; the other page keeps its one annotation.
    EXPECT_EQ(pages[0].getObjectHandle().getKey("/Annots").getArrayNItems(), 0);
    EXPECT_EQ(pages[1].getObjectHandle().getKey("/Annots").getArrayNItems(), 1);
}

// The pages are built first and the first page's font is then swapped through QPDF.
TEST(Redaction, PageThatCannotBeReadSafelyIsFlattenedAndReported) {
    // A font that is neither embedded nor measured: its glyph widths are unknown.
    const auto input = testing::buildPdf(
        {testing::PageSpec{.content = "BT /F9 14 Tf 72 692 Td (Unmeasured secret words) Tj ET"},
         testing::PageSpec{.content = "BT /F1 14 Tf 72 692 Td (Second page words) Tj ET"}});
    QPDF qpdf;
    qpdf.processMemoryFile("in", reinterpret_cast<const char*>(input.data()), input.size());
    auto page = QPDFPageDocumentHelper(qpdf).getAllPages().at(0);
    // Passing true to getAttribute copies inherited or shared resources onto the page, so changing
    // them alters only this page.
    auto fonts = page.getAttribute("/Resources", true).getKey("/Font");
    // A shallow copy of the font dictionary, so adding /F9 leaves the original that other pages
    // may use unchanged.
    auto ownFonts = fonts.shallowCopy();
    // A TrueType font with no embedded program and no widths, so its glyph widths cannot be
    // measured.
    ownFonts.replaceKey("/F9", QPDFObjectHandle::parse("<< /Type /Font /Subtype /TrueType /BaseFont /Mystery >>"));
    page.getAttribute("/Resources", true).replaceKey("/Font", ownFonts);
    QPDFWriter writer(qpdf);
    writer.setOutputMemory();
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    const std::vector<std::uint8_t> broken(buffer->getBuffer(), buffer->getBuffer() + buffer->getSize());

    // The first area spans y 687 to 707 bottom-up and holds the text at baseline 692; the second
    // area touches no text on the second page.
    const auto result = redact(broken, {areaOver(0, Shown{150, 85, 230, 105}, 792), areaOver(1, Shown{400, 400, 500, 500}, 792)});
    // Only the first page, numbered one-based, is reported as flattened; the second is redacted as
    // text.
    EXPECT_EQ(result.flattened, std::vector<int>{1});
    const auto texts = testing::pageTexts(result.pdf);
    // A flattened page carries no text layer, so pdftotext finds nothing on it.
    EXPECT_EQ(texts[0], "");
    EXPECT_EQ(texts[1], "Second page words");
    EXPECT_TRUE(testing::passesQpdfCheck(result.pdf));
}

}  // namespace
}  // namespace vellora::engine
