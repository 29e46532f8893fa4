#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "fixtures.hpp"
#include "pdf_inspection.hpp"
#include "vellora/engine/core/error.hpp"
#include "vellora/engine/core/pdf_service.hpp"
#include "vellora/engine/signature/signature_config.hpp"
#include "vellora/engine/signature/signature_service.hpp"

namespace vellora::engine {
namespace {

using testing::buildPdf;
using testing::inspectPages;

// A horizontal stroke across the middle of a signature of aspect 2.
const std::string kStroke = "M0.000 0.500 L1.000 0.500";

// The stamp of a signature of aspect 2 on a Letter page.
const SignaturePlacement kCentred{"a", 0, 231, 358.5, 150, 75};

TEST(SignaturePath, ScalesEveryYAndKeepsEveryX) {
    struct Case {
        std::string path;
        double k;
        std::string expected;
    };
    const Case cases[] = {
        {kStroke, 0.5, "M0.000 0.2500 L1.000 0.2500"},
        {"M 0.1   0.2 L0.3 0.123456", 1, "M0.1 0.2000 L0.3 0.1235"},
        {"M0.5 0.5L0.6 0.7", 2, "M0.5 1.0000L0.6 1.4000"},
        {"M0.1 x L0.2 0.3 Z", 1, "M0.1 x L0.2 0.3000 Z"},  // pairs that do not parse stay
        {"M1.2.3 0.5", 1, "M1.2.3 0.5"},
        {"", 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(SignatureService::scalePathHeight(c.path, c.k), c.expected);
    }
}

TEST(SignatureColour, ParsesSixAndThreeHexDigitsElseBlack) {
    struct Case {
        std::string colour;
        RgbColour expected;
    };
    const Case cases[] = {
        {"#0000FF", {0, 0, 1}}, {"#00f", {0, 0, 1}},     {"#ff8000", {1, 128 / 255.0, 0}},
        {"a0b", {170 / 255.0, 0, 187 / 255.0}},           {"#12345", {0, 0, 0}},
        {"#gg0000", {0, 0, 0}}, {"blue", {0, 0, 0}},     {"", {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colour);
        const auto colour = SignatureService::parseColour(c.colour);
        EXPECT_DOUBLE_EQ(colour.red, c.expected.red);
        EXPECT_DOUBLE_EQ(colour.green, c.expected.green);
        EXPECT_DOUBLE_EQ(colour.blue, c.expected.blue);
    }
}

// The operand of the first "w" operator times the placement's width: the stroke on the page.
double strokeWidthOnPage(const std::string& content, double placementWidth) {
    std::smatch match;
    EXPECT_TRUE(std::regex_search(content, match, std::regex(R"(([0-9.]+) w\n)"))) << content;
    return std::stod(match[1]) * placementWidth;
}

TEST(ApplySignatures, StrokesTheScaledPathTwoPointsWideAtThePlacement) {
    SignatureOptions options;
    options.signaturePath = kStroke;
    options.signatureColor = "#0000FF";
    const auto bytes = SignatureService::applySignatures(buildPdf(1), {kCentred}, options);

    const auto pages = inspectPages(bytes);
    const std::string& content = pages[0].content;
    EXPECT_NE(content.find("150 0 0 -150 231 433.5 cm"), std::string::npos) << content;
    EXPECT_NE(content.find("0 0 1 RG"), std::string::npos);
    EXPECT_NE(content.find("0 0.25 m\n1 0.25 l\nS"), std::string::npos);
    EXPECT_NEAR(strokeWidthOnPage(content, 150), 2, 1e-9);
    EXPECT_NE(content.find("Vellora test page"), std::string::npos);  // the page's own content stays

    // The line lands at y = 358.5 + 75 - 0.5 * 75 = 396 points, from x 231 to 381. At scale 2
    // that is pixel row (792 - 396) * 2 = 792, four pixels thick.
    RenderOptions atScaleTwo;
    atScaleTwo.scale = 2;
    const Raster page = renderPage(*loadPDF(bytes), 1, atScaleTwo);
    const auto* ink = page.row(792) + 600 * 4;
    EXPECT_LT(ink[0], 60);
    EXPECT_LT(ink[1], 60);
    EXPECT_GT(ink[2], 200);
    EXPECT_TRUE(testing::isWhite(page, 600, 786));
    EXPECT_TRUE(testing::isWhite(page, 600, 798));
    EXPECT_TRUE(testing::isWhite(page, 456, 792));
    EXPECT_TRUE(testing::isWhite(page, 768, 792));
}

// The bounding box of the non-white pixels of a raster, in pixels (right and bottom exclusive).
struct InkBox {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

InkBox inkBox(const Raster& raster) {
    InkBox box;
    for (int y = 0; y < raster.height; ++y) {
        for (int x = 0; x < raster.width; ++x) {
            if (testing::isWhite(raster, x, y)) continue;
            box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
        }
    }
    return box;
}

TEST(ApplySignatures, DrawsWithTheDisplayedProportionsUprightAtEveryRotation) {
    // A frame around the unit square with a line across its upper quarter: the ink's box is the
    // placement as displayed, and the line tells which way up it is.
    SignatureOptions options;
    options.signaturePath = "M0 0 L1 0 L1 1 L0 1 L0 0 M0 0.25 L1 0.25";
    // A page already cropped to 300 x 400 from (100, 150); the signature is to show 150 x 75
    // with its bottom-left corner 20 right of and 30 above the displayed page's.
    testing::PageSpec page{.cropBox = testing::Box{100, 150, 400, 550}, .content = ""};
    struct Case {
        int rotation;
        SignaturePlacement placement;  // the same displayed rectangle in unrotated page space
    };
    const Case cases[] = {
        {0, {"a", 0, 20, 30, 150, 75}},
        {90, {"a", 0, 195, 20, 75, 150}},
        {180, {"a", 0, 130, 295, 150, 75}},
        {270, {"a", 0, 30, 230, 75, 150}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rotation);
        page.rotation = c.rotation;
        const auto bytes = SignatureService::applySignatures(buildPdf({page}), {c.placement}, options);
        RenderOptions atScaleOne;
        atScaleOne.scale = 1;
        const Raster shown = renderPage(*loadPDF(bytes), 1, atScaleOne);
        const int shownHeight = c.rotation % 180 ? 300 : 400;
        ASSERT_EQ(shown.height, shownHeight);

        // 150 x 75 at (20, 30) from the bottom-left, widened by half the 2-point stroke.
        const int top = shownHeight - 30 - 75;
        const InkBox ink = inkBox(shown);
        EXPECT_NEAR(ink.left, 20 - 1, 1);
        EXPECT_NEAR(ink.right, 20 + 150 + 1, 1);
        EXPECT_NEAR(ink.top, top - 1, 1);
        EXPECT_NEAR(ink.bottom, top + 75 + 1, 1);
        // Upright: the line runs across the upper quarter, the lower part stays empty.
        EXPECT_FALSE(testing::isWhite(shown, 95, top + 18));
        EXPECT_TRUE(testing::isWhite(shown, 95, top + 56));
    }
}

TEST(ApplySignatures, KeepsTheStrokeAtTwoPointsWhateverTheSize) {
    SignatureOptions options;
    options.signaturePath = kStroke;
    const SignaturePlacement small{"b", 0, 10, 10, 12, 6};
    const auto pages = inspectPages(SignatureService::applySignatures(buildPdf(1), {small}, options));
    EXPECT_NEAR(strokeWidthOnPage(pages[0].content, 12), 2, 1e-9);
    EXPECT_NE(pages[0].content.find("0 0 0 RG"), std::string::npos);
}

TEST(ApplySignatures, SkipsPlacementsOnPagesTheDocumentLacks) {
    SignatureOptions options;
    options.signaturePath = kStroke;
    SignaturePlacement missing = kCentred;
    missing.page = 2;
    SignaturePlacement negative = kCentred;
    negative.page = -1;
    const auto pages =
        inspectPages(SignatureService::applySignatures(buildPdf(1), {kCentred, missing, negative}, options));
    ASSERT_EQ(pages.size(), 1u);
    std::size_t strokes = 0;
    for (std::size_t at = 0; (at = pages[0].content.find("\nS\n", at)) != std::string::npos; ++at) ++strokes;
    EXPECT_EQ(strokes, 1u);
}

TEST(ApplySignatures, DrawsNothingWithoutAPath) {
    const auto document = loadPDF(buildPdf(1));
    const auto before = document->serialize();
    SignatureService::applySignaturesToDocument(*document, {kCentred}, SignatureOptions{});
    EXPECT_EQ(document->serialize(), before);
}

TEST(ApplySignatures, StopsWhenCancelled) {
    const auto document = loadPDF(buildPdf(1));
    SignatureOptions options;
    options.signaturePath = kStroke;
    options.cancel.cancel();
    try {
        SignatureService::applySignaturesToDocument(*document, {kCentred}, options);
        FAIL() << "not cancelled";
    } catch (const EngineError& error) {
        EXPECT_STREQ(error.what(), "Operation cancelled");
        EXPECT_TRUE(isCancellation(error));
    }
    EXPECT_EQ(inspectPages(document->serialize())[0].content.find(" RG"), std::string::npos);
}

}  // namespace
}  // namespace vellora::engine

namespace vellora::engine {
namespace {

TEST(SignatureConfig, ReadFromAProcessingConfiguration) {
    const auto config = signatureConfigFromJson(nlohmann::json::parse(R"({
        "tool": "sign", "version": 1,
        "signatures": [{"id": "s1", "page": 1, "x": 231, "y": 358.5, "width": 150, "height": 75}],
        "signaturePath": "M0.000 0.500 L1.000 0.500", "signatureColor": "#0000FF"
    })"));
    ASSERT_EQ(config.placements.size(), 1u);
    EXPECT_EQ(config.placements[0].id, "s1");
    EXPECT_EQ(config.placements[0].page, 1);
    EXPECT_EQ(config.placements[0].y, 358.5);
    EXPECT_EQ(config.signatureColor, "#0000FF");

    const auto empty = signatureConfigFromJson(nlohmann::json::object());
    EXPECT_TRUE(empty.placements.empty());
    EXPECT_EQ(empty.signaturePath, "");
    EXPECT_EQ(empty.signatureColor, "#000000");

    for (const char* invalid : {R"({"signatures": {}})", R"({"signatures": [{"page": 0, "x": 1, "y": 1, "width": 1}]})",
                                R"({"signatures": [{"page": "0", "x": 1, "y": 1, "width": 1, "height": 1}]})",
                                R"({"signaturePath": 7})"}) {
        SCOPED_TRACE(invalid);
        EXPECT_THROW(signatureConfigFromJson(nlohmann::json::parse(invalid)), EngineError);
    }
}

}  // namespace
}  // namespace vellora::engine
