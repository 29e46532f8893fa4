/*
 * Tests rotatePages, which adds a quarter turn to each listed page and returns a new PDF, and the
 * rotate applier that batch configs reach through applierFor. The tests check the normalised
 * angles, turns on top of a rotation inherited from the page tree, that content and structure are
 * kept, and the error messages. rotations reads back each page's rotation, and
 * inheritedRotationPdf builds a fixture whose rotation sits only on the page tree.
 */
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <string>
#include <vector>

#include "fixtures.hpp"
#include "pdf_inspection.hpp"
#include "structure_fixtures.hpp"
#include "vellora/engine/batch/config_appliers.hpp"
#include "vellora/engine/core/error.hpp"
#include "vellora/engine/core/pdf_service.hpp"
#include "vellora/engine/rotate/rotate_pages.hpp"

namespace vellora::engine {
namespace {

using testing::PageSpec;
using Bytes = std::vector<std::uint8_t>;

std::vector<int> rotations(const Bytes& pdf) {
    std::vector<int> result;
    for (const auto& page : testing::inspectPages(pdf)) result.push_back(page.rotation);
    return result;
}

std::string failureOf(const Document& document, const std::vector<PageTurn>& turns) {
    try {
        rotatePages(document, turns);
    } catch (const EngineError& error) {
        return error.what();
    }
    return "";
}

// Two pages that store no /Rotate of their own and inherit 90 from the page tree.
Bytes inheritedRotationPdf() {
    const Bytes plain = testing::buildPdf(2);
    QPDF qpdf;
    qpdf.processMemoryFile("plain", reinterpret_cast<const char*>(plain.data()), plain.size());
    // Sets /Rotate 90 on the root /Pages node. The pages themselves store none.
    qpdf.getRoot().getKey("/Pages").replaceKey("/Rotate", QPDFObjectHandle::newInteger(90));
    QPDFWriter writer(qpdf);
    writer.setOutputMemory();
    writer.write();
    const auto buffer = writer.getBufferSharedPointer();
    // Copies the writer's memory buffer out as the fixture's bytes.
    return {buffer->getBuffer(), buffer->getBuffer() + buffer->getSize()};
}

TEST(RotatePages, AddsTheTurnToEachPagesRotationAndStoresItFrom0To270) {
    struct Case {
        int stored;
        int angle;
        int expected;
    };
    // The sum is stored within 0..270. For example, 270 + 90 = 360 gives 0, 450 + 180 = 630 gives
    // 270 and 0 - 90 gives 270. A stored -90 is read as 270.
    const Case cases[] = {
        {0, 90, 90}, {90, 90, 180}, {270, 90, 0}, {0, -90, 270}, {180, 180, 0},
        {90, 270, 0}, {-90, 90, 0}, {450, 180, 270}, {0, 360, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " turned by " + std::to_string(c.angle));
        const auto document = loadPDF(testing::buildPdf({PageSpec{.rotation = c.stored}, PageSpec{.rotation = c.stored}}));
        // Only page 1 is turned, by the case's angle.
        const Bytes result = rotatePages(*document, {{1, c.angle}});
        // The page not asked for keeps its rotation exactly as it was stored.
        EXPECT_EQ(rotations(result), (std::vector<int>{c.expected, c.stored}));
    }
}

TEST(RotatePages, TurnsOnTopOfARotationInheritedFromThePageTree) {
    const auto document = loadPDF(inheritedRotationPdf());
    // Two turns of page 1 add up: the inherited 90, plus 90, plus 90, gives 270, written on the
    // page itself. Page 2 stores nothing, and the tree keeps its 90.
    const Bytes result = rotatePages(*document, {{1, 90}, {1, 90}});
    QPDF rotated;
    rotated.processMemoryFile("rotated", reinterpret_cast<const char*>(result.data()), result.size());
    auto pages = rotated.getAllPages();
    EXPECT_EQ(pages[0].getKey("/Rotate").getIntValue(), 270);
    EXPECT_FALSE(pages[1].hasKey("/Rotate"));
    EXPECT_EQ(rotated.getRoot().getKey("/Pages").getKey("/Rotate").getIntValue(), 90);
}

TEST(RotatePages, KeepsContentStreamsByteForByteAndTheWholeStructure) {
    const Bytes rich = testing::buildRichPdf();
    const auto document = loadPDF(rich);
    const Bytes result = rotatePages(*document, sameTurn({1, 2, 5, 8}, 90));
    // Turning changes no content stream, so the raw contents match the source byte for byte.
    EXPECT_EQ(testing::rawPageContents(result), testing::rawPageContents(rich));
    EXPECT_EQ(testing::extractText(result), testing::extractText(rich)) << "pdftotext reads rotated text as well";
    // Pages shown, outline, destinations, links, fields, labels, information, catalogue, tags.
    EXPECT_TRUE(testing::inspectStructure(result) == testing::inspectStructure(rich));
    EXPECT_TRUE(testing::passesQpdfCheck(result));
    // The document itself is not turned.
    EXPECT_EQ(rotations(document->serialize()), rotations(rich));
}

TEST(RotatePages, RefusesPagesTheDocumentLacksAndAnglesThatAreNotQuarterTurns) {
    const auto document = loadPDF(testing::buildPdf(3));
    // Every turn in the list is checked, so a bad page in second place still fails the call.
    // Angles must be quarter turns.
    const std::pair<std::vector<PageTurn>, std::string> cases[] = {
        {{{4, 90}}, "Failed to rotate pages: Invalid page number: 4. Document has 3 pages."},
        {{{1, 90}, {0, 90}}, "Failed to rotate pages: Invalid page number: 0. Document has 3 pages."},
        {{{2, 45}}, "Failed to rotate pages: Invalid angle: 45. Use 90, 180, 270 or -90"},
    };
    for (const auto& [turns, message] : cases) EXPECT_EQ(failureOf(*document, turns), message);
}

TEST(RotateConfig, TurnsTheConfiguredPagesAndNamesFaultySettings) {
    const Bytes pdf = testing::buildPdf(3);
    const auto apply = [&](const std::string& settings) {
        // The settings sit under rotateConfig in a tool and version envelope.
        const auto config = nlohmann::json::parse(R"({"tool": "rotate", "version": 1, "rotateConfig": )" + settings + "}");
        return applierFor(config)(pdf, config, {});
    };
    // "2-z" covers pages 2 and 3 of this document, and -90 is stored as 270. Without "pages",
    // every page turns.
    EXPECT_EQ(rotations(apply(R"({"pages": "2-z", "angle": -90})")), (std::vector<int>{0, 270, 270}));
    EXPECT_EQ(rotations(apply(R"({"angle": 180})")), (std::vector<int>{180, 180, 180}));
    // A missing or wrong angle and non-text pages are named as settings faults. A page beyond the
    // document gives the page error without that prefix.
    const std::pair<std::string, std::string> faults[] = {
        {R"({"pages": "1"})", "Invalid rotate settings: \"angle\" must be 90, 180, 270 or -90"},
        {R"({"angle": 45})", "Invalid rotate settings: \"angle\" must be 90, 180, 270 or -90"},
        {R"({"pages": 2, "angle": 90})", "Invalid rotate settings: \"pages\" must be text such as \"1-3, 7\""},
        {R"({"pages": "5", "angle": 90})", "Invalid page number: 5. Document has 3 pages."},
    };
    for (const auto& [settings, message] : faults) {
        SCOPED_TRACE(settings);
        try {
            apply(settings);
            ADD_FAILURE() << "accepted";
        } catch (const EngineError& error) {
            EXPECT_EQ(std::string(error.what()), message);
        }
    }
}

}  // namespace
}  // namespace vellora::engine
