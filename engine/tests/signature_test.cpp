#include <gtest/gtest.h>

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

TEST(ApplySignatures, DrawsUprightAsDisplayedOnTurnedPages) {
    // The centred stamp as seen on a Letter page turned a quarter: 150 x 75 at (321, 268.5) of
    // the displayed 792 x 612 page, which is 75 x 150 at (268.5, 321) in the page's own space.
    SignatureOptions options;
    options.signaturePath = kStroke;
    testing::PageSpec turned;
    turned.rotation = 90;
    turned.content = "";
    const SignaturePlacement placement{"a", 0, 268.5, 321, 75, 150};
    RenderOptions atScaleOne;
    atScaleOne.scale = 1;
    const auto bytes = SignatureService::applySignatures(testing::buildPdf(1, turned), {placement}, options);
    const Raster shown = renderPage(*loadPDF(bytes), 1, atScaleOne);
    ASSERT_EQ(shown.width, 792);
    // The stroke runs across the middle of the displayed rectangle: row 612 - 306 = 306.
    for (int x : {330, 396, 460}) EXPECT_FALSE(testing::isWhite(shown, x, 306)) << x;
    EXPECT_TRUE(testing::isWhite(shown, 396, 296));
    EXPECT_TRUE(testing::isWhite(shown, 396, 316));
    EXPECT_TRUE(testing::isWhite(shown, 310, 306));
    EXPECT_TRUE(testing::isWhite(shown, 482, 306));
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
