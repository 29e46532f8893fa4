#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include "fixtures.hpp"
#include "pdf_inspection.hpp"
#include "vellora/engine/combine/combine_layout.hpp"
#include "vellora/engine/combine/combine_pages.hpp"
#include "vellora/engine/core/error.hpp"
#include "vellora/engine/core/pdf_service.hpp"

namespace vellora::engine {
namespace {

using testing::Box;
using testing::PageSpec;
using testing::buildPdf;
using testing::extractWordBoxes;
using testing::inspectPages;

constexpr const char* kFailureLead = "Failed to combine pages. Please try again. ";
const PageSpec kA4{.width = 595.28, .height = 841.89};

// One form drawn on a sheet, read back from the written file.
struct PlacedForm {
    std::string name;
    double matrix[6];
    Box bbox;
};

struct Sheet {
    Box mediaBox;
    std::string content;
    std::vector<PlacedForm> forms;  // in drawing order
};

std::vector<Sheet> readSheets(const std::vector<std::uint8_t>& pdf) {
    const auto facts = inspectPages(pdf);
    QPDF qpdf;
    qpdf.processMemoryFile("combined", reinterpret_cast<const char*>(pdf.data()), pdf.size());
    auto pages = QPDFPageDocumentHelper(qpdf).getAllPages();
    static const std::regex placement(R"(q ([-0-9.]+) ([-0-9.]+) ([-0-9.]+) ([-0-9.]+) ([-0-9.]+) ([-0-9.]+) cm /(\w+) Do Q)");
    std::vector<Sheet> sheets;
    for (std::size_t index = 0; index < pages.size(); ++index) {
        Sheet sheet{facts[index].mediaBox, facts[index].content, {}};
        auto xobjects = pages[index].getObjectHandle().getKey("/Resources").getKey("/XObject");
        const auto& content = sheet.content;
        for (auto it = std::sregex_iterator(content.begin(), content.end(), placement); it != std::sregex_iterator();
             ++it) {
            PlacedForm form{(*it)[7].str(), {}, {}};
            for (int i = 0; i < 6; ++i) form.matrix[i] = std::stod((*it)[i + 1].str());
            const auto box = xobjects.getKey("/" + form.name).getDict().getKey("/BBox").getArrayAsRectangle();
            form.bbox = {box.llx, box.lly, box.urx, box.ury};
            sheet.forms.push_back(form);
        }
        sheets.push_back(sheet);
    }
    return sheets;
}

std::vector<std::uint8_t> combined(const std::vector<std::uint8_t>& pdf, const CombineConfig& config,
                                   const CombineOptions& options = {}) {
    return combinePDF(*Document::load(pdf), config, options);
}

template <typename Operation>
std::string failure(Operation&& operation) {
    try {
        operation();
    } catch (const EngineError& error) {
        return error.what();
    }
    return "no failure";
}

// Where the form's own lower-left corner lands and by how much it is scaled, for an upright
// placement (a, d) or a quarter turn clockwise (b = -s, c = s).
void expectUpright(const PlacedForm& form, double x, double y, double scale) {
    EXPECT_NEAR(form.matrix[0], scale, 1e-9);
    EXPECT_NEAR(form.matrix[1], 0, 1e-9);
    EXPECT_NEAR(form.matrix[2], 0, 1e-9);
    EXPECT_NEAR(form.matrix[3], scale, 1e-9);
    EXPECT_NEAR(form.matrix[0] * form.bbox.llx + form.matrix[4], x, 1e-9);
    EXPECT_NEAR(form.matrix[3] * form.bbox.lly + form.matrix[5], y, 1e-9);
}

void expectTurned(const PlacedForm& form, double slotX, double slotTop, double scale) {
    EXPECT_NEAR(form.matrix[0], 0, 1e-9);
    EXPECT_NEAR(form.matrix[1], -scale, 1e-9);
    EXPECT_NEAR(form.matrix[2], scale, 1e-9);
    EXPECT_NEAR(form.matrix[3], 0, 1e-9);
    // The form's lower-left corner sits on the slot's upper-left corner.
    EXPECT_NEAR(form.matrix[2] * form.bbox.lly + form.matrix[4], slotX, 1e-9);
    EXPECT_NEAR(form.matrix[1] * form.bbox.llx + form.matrix[5], slotTop, 1e-9);
}

CombineConfig fourUp() {
    CombineConfig config;
    config.layoutMode = LayoutMode::FourUp;
    return config;
}

TEST(CombineLayout, FourUpSquarePagesUnderEachSpacingMode) {
    struct Case {
        SpacingMode mode;
        double left, right;  // x of the two columns
    };
    const Case cases[] = {{SpacingMode::Maximize, 0, 500},
                          {SpacingMode::Minimize, 100, 400},
                          {SpacingMode::Evenly, 200.0 / 3, 1300.0 / 3}};
    const auto pdf = buildPdf(4, PageSpec{.width = 800, .height = 800});
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        CombineConfig config = fourUp();
        config.borderSize.top = 100;
        config.borderSize.bottom = 100;
        config.spacingMode = c.mode;
        const auto sheets = readSheets(combined(pdf, config));
        ASSERT_EQ(sheets.size(), 1u);
        ASSERT_EQ(sheets[0].forms.size(), 4u);
        // Reading order: top-left, top-right, bottom-left, bottom-right; slots 300 x 300.
        const double xs[] = {c.left, c.right, c.left, c.right};
        const double ys[] = {400, 400, 100, 100};
        for (int slot = 0; slot < 4; ++slot) {
            SCOPED_TRACE(slot);
            EXPECT_EQ(sheets[0].forms[slot].name, (std::array{"P1", "P2", "P3", "P4"})[slot]);
            expectUpright(sheets[0].forms[slot], xs[slot], ys[slot], 300.0 / 800);
        }
    }
}

TEST(CombineLayout, TwoUpTurnsPagesOnPortraitAndLandscapeSheets) {
    struct Case {
        double width, height;
        double slotWidth, slotHeight;
        double xs[2], ys[2];
    };
    const Case cases[] = {
        // Portrait: stacked, first page on top.
        {600, 800, 1600.0 / 3, 400, {100.0 / 3, 100.0 / 3}, {400, 0}},
        // Landscape: side by side, first page on the left.
        {800, 600, 400, 1600.0 / 3, {0, 400}, {100.0 / 3, 100.0 / 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        const SheetSize sheet{c.width, c.height};
        const auto layouts = calculateSheetLayouts(2, sheet, CombineConfig{});
        ASSERT_EQ(layouts.size(), 1u);
        const auto sheets = readSheets(combined(buildPdf(2, PageSpec{.width = c.width, .height = c.height}), {}));
        ASSERT_EQ(sheets[0].forms.size(), 2u);
        for (int slot = 0; slot < 2; ++slot) {
            const auto& rect = layouts[0].sourcePages[slot].targetRect;
            EXPECT_NEAR(rect.x, c.xs[slot], 1e-9);
            EXPECT_NEAR(rect.y, c.ys[slot], 1e-9);
            EXPECT_NEAR(rect.width, c.slotWidth, 1e-9);
            EXPECT_NEAR(rect.height, c.slotHeight, 1e-9);
            EXPECT_EQ(layouts[0].sourcePages[slot].rotation, 90);
            expectTurned(sheets[0].forms[slot], c.xs[slot], c.ys[slot] + c.slotHeight, 2.0 / 3);
        }
    }
}

TEST(CombinePages, TextLandsWhereTheSlotsAre) {
    // Each page carries one word near its lower-left corner.
    std::vector<PageSpec> pages;
    for (const char* word : {"alpha", "bravo", "charlie", "delta"}) {
        pages.push_back({.width = 800, .height = 800,
                         .content = std::string("BT /F1 40 Tf 20 20 Td (") + word + ") Tj ET"});
    }
    const auto pdf = buildPdf(pages);
    std::map<std::string, testing::WordBox> words;
    for (const auto& word : extractWordBoxes(combined(pdf, fourUp()))) words[word.text] = word;
    ASSERT_EQ(words.size(), 4u);
    // 4-up at half size, evenly spread: columns at x = 0 and 400, rows at the top and bottom half.
    for (const auto& [word, left, top] : std::vector<std::tuple<std::string, double, bool>>{
             {"alpha", 0, true}, {"bravo", 400, true}, {"charlie", 0, false}, {"delta", 400, false}}) {
        SCOPED_TRACE(word);
        EXPECT_NEAR(words[word].xMin, left + 10, 3);
        EXPECT_NEAR(words[word].yMax, (top ? 400 : 800) - 10, 6);
    }

    // 2-up on a landscape sheet: pages turned clockwise, so a word at the page's lower-left
    // corner reads downwards near the slot's top-left corner.
    std::map<std::string, testing::WordBox> turned;
    for (const auto& word : extractWordBoxes(combined(buildPdf({pages[0], pages[1]}), {}))) turned[word.text] = word;
    ASSERT_EQ(turned.size(), 2u);
    const auto& alpha = turned["alpha"];
    EXPECT_GT(alpha.yMax - alpha.yMin, alpha.xMax - alpha.xMin);  // reads downwards
    // Slots 400 x 400 at y = 200: the word starts 10 points below the slot's top (y = 200 from
    // the top) and its baseline lies 10 points right of the slot's left edge.
    EXPECT_NEAR(alpha.yMin, 210, 3);
    EXPECT_NEAR(alpha.xMin, 10, 6);
    EXPECT_NEAR(turned["bravo"].xMin, 410, 6);
    EXPECT_NEAR(turned["bravo"].yMin, 210, 3);
}

// A page shown as 600 x 800 portrait whatever its /Rotate: quarter-turned pages are stored
// 800 x 600. Its content writes `word` upright on the page as displayed, its baseline starting
// at (20, 20) from the displayed lower-left corner.
PageSpec displayedPortraitPage(int rotation, const std::string& word) {
    const bool sideways = rotation == 90 || rotation == 270;
    const double width = sideways ? 800 : 600;
    const double height = sideways ? 600 : 800;
    // From displayed coordinates to the page's own, undoing the viewer's clockwise turn.
    const std::map<int, std::string> undoTurn{{0, "1 0 0 1 0 0"},
                                              {90, "0 1 -1 0 " + std::to_string(width) + " 0"},
                                              {180, "-1 0 0 -1 " + std::to_string(width) + " " + std::to_string(height)},
                                              {270, "0 -1 1 0 0 " + std::to_string(height)}};
    return {.width = width, .height = height, .rotation = rotation,
            .content = "q " + undoTurn.at(rotation) + " cm BT /F1 40 Tf 20 20 Td (" + word + ") Tj ET Q"};
}

int blackPixels(const Raster& raster) {
    int count = 0;
    for (int y = 0; y < raster.height; ++y) {
        for (int x = 0; x < raster.width; ++x) count += testing::isBlack(raster, x, y);
    }
    return count;
}

// Annotations (here a black square stamp over the second page) are drawn into the placed page,
// as the page shows them; a form placed on a sheet carries no annotations of its own.
TEST(CombinePages, PlacedPagesShowTheirAnnotations) {
    const PageSpec plain{.width = 800, .height = 800, .content = ""};
    PageSpec stamped = plain;
    stamped.annotation = Box{200, 200, 600, 600};
    const auto sheet = [](const std::vector<PageSpec>& pages) {
        return renderPage(*Document::load(combined(buildPdf(pages), fourUp())), 1, {.scale = 0.5});
    };
    const int withoutStamp = blackPixels(sheet({plain, plain}));
    // The stamp covers a quarter of its page, placed at half size on a 400 x 400 (scaled) sheet.
    EXPECT_GT(blackPixels(sheet({plain, stamped})), withoutStamp + 50 * 50);
}

TEST(CombinePages, RotatedPagesArePlacedAsDisplayed) {
    const std::vector<std::pair<int, std::string>> turns{{0, "north"}, {90, "east"}, {180, "south"}, {270, "west"}};
    std::vector<PageSpec> pages;
    for (const auto& [rotation, word] : turns) pages.push_back(displayedPortraitPage(rotation, word));
    const auto pdf = buildPdf(pages);
    for (const auto& word : extractWordBoxes(pdf)) {  // the fixture itself reads upright
        SCOPED_TRACE(word.text);
        EXPECT_GT(word.xMax - word.xMin, word.yMax - word.yMin);
        EXPECT_NEAR(word.xMin, 20, 3);
        EXPECT_NEAR(word.yMax, 780, 12);
    }
    // The sheet takes the displayed size, and so does the preview's when the first page is turned.
    const auto fourUpSheets = combined(pdf, fourUp());
    const Box sheet = readSheets(fourUpSheets)[0].mediaBox;
    EXPECT_EQ(sheet.urx - sheet.llx, 600);
    EXPECT_EQ(sheet.ury - sheet.lly, 800);
    const auto preview = combinePreview(*Document::load(buildPdf({pages[1]})), fourUp());
    EXPECT_EQ(preview.sheet.width, 600);
    EXPECT_EQ(preview.sheet.height, 800);

    // 4-up at half size: slots 300 x 400 at x = 0 and 300, the top row's bottom 400 points from
    // the sheet's top. Every word reads left to right near its slot's lower-left corner.
    std::map<std::string, testing::WordBox> upright;
    for (const auto& word : extractWordBoxes(fourUpSheets)) upright[word.text] = word;
    ASSERT_EQ(upright.size(), 4u);
    for (std::size_t index = 0; index < turns.size(); ++index) {
        const auto& word = upright[turns[index].second];
        SCOPED_TRACE(word.text);
        EXPECT_GT(word.xMax - word.xMin, word.yMax - word.yMin);
        EXPECT_NEAR(word.xMin, (index % 2) * 300 + 10, 3);
        EXPECT_NEAR(word.yMax, (index < 2 ? 400 : 800) - 10, 6);
    }

    // 2-up on the portrait sheet: slots 1600/3 x 400 at x = 100/3, one above the other, every
    // page turned clockwise like an unrotated one, so each word reads downwards from near its
    // slot's top-left corner (scale 2/3).
    const auto turnedWords = extractWordBoxes(combined(pdf, {}));
    for (std::size_t index = 0; index < turns.size(); ++index) {
        const auto word = std::find_if(turnedWords.begin(), turnedWords.end(),
                                       [&](const auto& w) { return w.text == turns[index].second; });
        ASSERT_NE(word, turnedWords.end());
        SCOPED_TRACE(word->text);
        EXPECT_EQ(word->page, static_cast<int>(index / 2) + 1);
        EXPECT_GT(word->yMax - word->yMin, word->xMax - word->xMin);
        EXPECT_NEAR(word->yMin, (index % 2) * 400 + 40.0 / 3, 3);
        EXPECT_NEAR(word->xMin, 100.0 / 3 + 40.0 / 3, 6);
    }
}

TEST(CombinePages, CropSidesAreThoseOfTheDisplayedPage) {
    // Stored 800 x 600 and turned 90: the displayed top is the stored left edge, the displayed
    // left the stored bottom.
    CombineConfig config = fourUp();
    config.pageCrop = {.left = 30, .right = 0, .top = 100, .bottom = 0};
    const auto sheets = readSheets(combined(buildPdf({displayedPortraitPage(90, "east")}), config));
    const Box& kept = sheets[0].forms[0].bbox;
    EXPECT_EQ(kept.llx, 100);
    EXPECT_EQ(kept.lly, 30);
    EXPECT_EQ(kept.urx, 800);
    EXPECT_EQ(kept.ury, 600);
}

TEST(CombineLayout, SeparatorLiesMidwayBetweenTheColumns) {
    CombineConfig config = fourUp();
    config.borderSize.left = 100;
    config.decorations.drawSeparators = true;
    const auto sheets = readSheets(combined(buildPdf(4, PageSpec{.width = 800, .height = 800}), config));
    // Slots 350 x 350 in a usable 700 x 800; the 100 points left over vertically are shared evenly.
    expectUpright(sheets[0].forms[0], 100, 350 + 200.0 / 3, 350.0 / 800);
    expectUpright(sheets[0].forms[1], 450, 350 + 200.0 / 3, 350.0 / 800);
    EXPECT_NE(sheets[0].content.find("450 0 m 450 800 l S"), std::string::npos) << sheets[0].content;
}

TEST(CombineDecorations, DrawnOnlyBetweenPlacedPages) {
    struct Case {
        int pages;
        LayoutMode mode;
        bool vertical, horizontal;
    };
    const Case cases[] = {
        {3, LayoutMode::FourUp, true, true},
        {2, LayoutMode::FourUp, true, false},
        {1, LayoutMode::FourUp, false, false},
        {1, LayoutMode::TwoUp, false, false},
    };
    static const std::regex verticalLine(R"(([-0-9.]+) 0 m \1 800 l S)");
    static const std::regex horizontalLine(R"(0 ([-0-9.]+) m 800 \1 l S)");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pages);
        CombineConfig config;
        config.layoutMode = c.mode;
        config.decorations = {true, true};
        const auto sheets = readSheets(combined(buildPdf(c.pages, PageSpec{.width = 800, .height = 800}), config));
        ASSERT_EQ(sheets.size(), 1u);
        const std::string& content = sheets[0].content;
        EXPECT_EQ(std::regex_search(content, verticalLine), c.vertical);
        EXPECT_EQ(std::regex_search(content, horizontalLine), c.horizontal);
        EXPECT_EQ(content.find("[3 3] 0 d") != std::string::npos, c.vertical || c.horizontal);
        // One grey outline per placed page.
        const std::regex outline(R"(re S)");
        EXPECT_EQ(std::distance(std::sregex_iterator(content.begin(), content.end(), outline), std::sregex_iterator()),
                  c.pages);
        EXPECT_NE(content.find("0.6 0.6 0.6 RG 0.5 w"), std::string::npos);
    }
}

TEST(CombinePages, RoundsTheSheetAndLeavesVirtualSlotsBlank) {
    const auto sheets = readSheets(combined(buildPdf(3, kA4), {}));
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_DOUBLE_EQ(sheets[1].mediaBox.urx, 595.3);
    EXPECT_DOUBLE_EQ(sheets[1].mediaBox.ury, 841.9);
    EXPECT_EQ(sheets[0].forms.size(), 2u);
    ASSERT_EQ(sheets[1].forms.size(), 1u);
    EXPECT_EQ(sheets[1].forms[0].name, "P3");
    const auto layouts = calculateSheetLayouts(3, {595.3, 841.9}, {});
    EXPECT_TRUE(layouts[1].sourcePages[1].isVirtual);
    EXPECT_EQ(layouts[1].sourcePages[1].sourcePageIndex, -1);
}

TEST(CombinePages, SheetSizeToleratesSmallDifferences) {
    const PageSpec landscapeA4{.width = 841.89, .height = 595.28};
    const PageSpec a5{.width = 419.53, .height = 595.28};
    const PageSpec nearA4{.width = 600, .height = 845};
    const PageSpec letter{.width = 612, .height = 792};
    struct Case {
        const char* name;
        std::vector<PageSpec> pages;
        double width, height;  // 0: refused
    };
    const Case cases[] = {
        {"within 5 points", {kA4, kA4, nearA4}, 595.3, 841.9},
        {"within 10 %", {kA4, kA4, letter}, 595.3, 841.9},
        {"tie: the first size wins", {letter, kA4}, 612, 792},
        {"landscape among portrait", {kA4, kA4, landscapeA4}, 0, 0},
        {"A5 among A4", {kA4, kA4, a5}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto document = Document::load(buildPdf(c.pages));
        if (c.width == 0) {
            EXPECT_EQ(failure([&] { getAndValidatePageDimensions(*document); }),
                      "All pages must have the same dimensions");
            EXPECT_EQ(failure([&] { combinePDF(*document, {}); }),
                      std::string(kFailureLead) + "All pages must have the same dimensions");
        } else {
            const SheetSize sheet = getAndValidatePageDimensions(*document);
            EXPECT_DOUBLE_EQ(sheet.width, c.width);
            EXPECT_DOUBLE_EQ(sheet.height, c.height);
        }
    }

    // The letter page is scaled into its slot, anchored at the slot's corner, not centred.
    const auto sheets = readSheets(combined(buildPdf({kA4, kA4, letter}), fourUp()));
    const auto layouts = calculateSheetLayouts(3, {595.3, 841.9}, fourUp());
    const auto& slot = layouts[0].sourcePages[2].targetRect;
    expectUpright(sheets[0].forms[2], slot.x, slot.y, std::min(slot.width / 612, slot.height / 792));
}

TEST(CombineConfiguration, RefusesSettingsOutOfRangeOrWithoutSpace) {
    struct Case {
        const char* name;
        void (*change)(CombineConfig&);
        const char* message;
    };
    const char* noSpace = "Crop, padding and border settings leave no space for content";
    const Case cases[] = {
        {"crop", [](CombineConfig& c) { c.pageCrop.left = 1001; }, "Crop values must be between 0 and 1000 points"},
        {"negative padding", [](CombineConfig& c) { c.pagePadding.top = -1; },
         "Padding values must be between 0 and 1000 points"},
        {"border", [](CombineConfig& c) { c.borderSize.right = 501; }, "Border values must be between 0 and 500 points"},
        {"crop before border", [](CombineConfig& c) { c.borderSize.right = 501, c.pageCrop.top = -2; },
         "Crop values must be between 0 and 1000 points"},
        {"borders fill the width", [](CombineConfig& c) { c.borderSize.left = c.borderSize.right = 400; }, noSpace},
        {"paddings fill a cell", [](CombineConfig& c) { c.pagePadding.left = c.pagePadding.right = 200; }, noSpace},
        {"crop removes the width", [](CombineConfig& c) { c.pageCrop.left = c.pageCrop.right = 400; }, noSpace},
        {"crop removes the height", [](CombineConfig& c) { c.pageCrop.top = 500, c.pageCrop.bottom = 300; }, noSpace},
    };
    const auto document = Document::load(buildPdf(4, PageSpec{.width = 800, .height = 800}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CombineConfig config = fourUp();
        c.change(config);
        EXPECT_EQ(failure([&] { combinePDF(*document, config); }), std::string(kFailureLead) + c.message);
    }
    // Just inside the limits is fine.
    CombineConfig edge = fourUp();
    edge.borderSize = {399, 0, 500, 0};
    edge.pageCrop = {399, 400, 0, 0};
    EXPECT_NO_THROW(combinePDF(*document, edge));
}

TEST(CombinePages, CropClipsEveryPlacedForm) {
    CombineConfig config = fourUp();
    config.pageCrop = {10, 30, 20, 40};  // left, right, top, bottom
    const auto sheets = readSheets(combined(buildPdf(4, PageSpec{.width = 800, .height = 800}), config));
    for (const auto& form : sheets[0].forms) {
        EXPECT_DOUBLE_EQ(form.bbox.llx, 10);
        EXPECT_DOUBLE_EQ(form.bbox.lly, 40);
        EXPECT_DOUBLE_EQ(form.bbox.urx, 770);
        EXPECT_DOUBLE_EQ(form.bbox.ury, 780);
    }
    // Slots have the cropped page's shape: 760 x 740 scaled to fit 400 x 400.
    const double scale = 400.0 / 760;
    const double slotHeight = 740 * scale;
    const double leftover = 800 - 2 * slotHeight;
    expectUpright(sheets[0].forms[0], 0, slotHeight + 2 * leftover / 3, scale);
}

TEST(CombinePages, PageWithoutContentLeavesItsSlotBlankButOutlined) {
    PageSpec blank{.width = 800, .height = 800, .withoutContents = true};
    CombineConfig config = fourUp();
    config.decorations.drawPageOutline = true;
    const auto sheets = readSheets(combined(buildPdf({{.width = 800, .height = 800}, blank}), config));
    ASSERT_EQ(sheets[0].forms.size(), 1u);
    EXPECT_EQ(sheets[0].forms[0].name, "P1");
    EXPECT_NE(sheets[0].content.find("400 400 400 400 re S"), std::string::npos) << sheets[0].content;
}

TEST(CombinePages, KeepsTheSourceAndItsText) {
    const auto pdf = testing::buildTextPdf(5);
    const auto document = Document::load(pdf);
    const auto before = document->serialize();
    const auto result = combinePDF(*document, fourUp());
    EXPECT_EQ(document->serialize(), before);
    EXPECT_EQ(inspectPages(result).size(), 2u);
    const std::string text = testing::extractText(result);
    EXPECT_NE(text.find("Page 1 line"), std::string::npos);
    EXPECT_NE(text.find("Page 5 line"), std::string::npos);
}

TEST(CombinePages, ReportsProgressPerSheetAndStopsWhenCancelled) {
    const auto document = Document::load(buildPdf(6, PageSpec{}));
    std::vector<int> progress;
    CombineOptions options;
    options.progress = [&](int percent) { progress.push_back(percent); };
    combinePDF(*document, {}, options);
    EXPECT_EQ(progress, (std::vector<int>{0, 33, 67, 100}));

    CombineOptions cancelled;
    cancelled.cancel.cancel();
    EXPECT_EQ(failure([&] { combinePDF(*document, {}, cancelled); }), "Combine operation was cancelled");

    // Cancelled after the first sheet: the next sheet is never started.
    CombineOptions midway;
    std::vector<int> seen;
    midway.progress = [&](int percent) {
        seen.push_back(percent);
        if (percent > 0) midway.cancel.cancel();
    };
    EXPECT_EQ(failure([&] { combinePDF(*document, {}, midway); }), "Combine operation was cancelled");
    EXPECT_EQ(seen, (std::vector<int>{0, 33}));
}

TEST(CombineLayout, DistributeSpacing) {
    struct Case {
        double space;
        int count;
        SpacingMode mode;
        SpacingRecord expected;
    };
    const Case cases[] = {
        {90, 2, SpacingMode::Evenly, {30, 30, 30}},    {90, 2, SpacingMode::Minimize, {45, 0, 45}},
        {90, 2, SpacingMode::Maximize, {0, 90, 0}},    {90, 1, SpacingMode::Maximize, {45, 0, 45}},
        {0, 2, SpacingMode::Evenly, {0, 0, 0}},        {-5, 2, SpacingMode::Minimize, {0, 0, 0}},
        {90, 0, SpacingMode::Evenly, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        const SpacingRecord spacing = distributeSpacing(c.space, c.count, c.mode);
        EXPECT_DOUBLE_EQ(spacing.beforeFirst, c.expected.beforeFirst);
        EXPECT_DOUBLE_EQ(spacing.between, c.expected.between);
        EXPECT_DOUBLE_EQ(spacing.afterLast, c.expected.afterLast);
    }
    EXPECT_EQ(spacingModeFromName("sideways"), SpacingMode::Evenly);
}

}  // namespace
}  // namespace vellora::engine
