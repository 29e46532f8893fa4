/*
 * Tests that extractTextBlocks turns positioned text items into word blocks, joining runs on a
 * line whose gap is small and splitting at wider gaps, whitespace and line ends. It also checks
 * that boxes become clamped fractions of the page, and that normalizeText and wordSetSimilarity
 * fold case, collapse whitespace and score word sets.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vellora/engine/compare/text_blocks.hpp"

namespace vellora::engine {
namespace {

// Keeps only each block's text, so a whole result can be compared with one EXPECT_EQ.
std::vector<std::string> texts(const std::vector<TextBlock>& blocks) {
    std::vector<std::string> out;
    for (const auto& block : blocks) out.push_back(block.text);
    return out;
}

// Items on a 100 x 100 page, 10 points per character.
TextItem item(const std::string& text, double left, double top = 10, bool endsLine = false) {
    // The width comes from the text: "Hel" at left 0 is 30 wide, so "lo" at 30 touches it, at 38
    // leaves an 8-point gap (joined) and at 40 a 10-point gap (split).
    return {text, left, top, 10.0 * static_cast<double>(text.size()), 10, endsLine, std::nullopt};
}

TEST(TextBlocks, JoinsTouchingRunsOnOneLineAndSplitsAtGapsSpacesAndLines) {
    struct Case {
        const char* what;
        std::vector<TextItem> items;
        std::vector<std::string> blocks;
    };
    // A space is 1.25 x 10 = 12.5 points; gaps up to 0.7 of it join.
    const Case cases[] = {
        {"no gap", {item("Hel", 0), item("lo", 30)}, {"Hello"}},
        {"a small gap", {item("Hel", 0), item("lo", 38)}, {"Hello"}},
        {"a wide gap", {item("Hel", 0), item("lo", 40)}, {"Hel", "lo"}},
        {"whitespace inside an item", {item("one two", 0)}, {"one", "two"}},
        {"a separate space item", {item("one", 0), item(" ", 30), item("two", 40)}, {"one", "two"}},
        {"a line end", {item("one", 0, 10, true), item("two", 30)}, {"one", "two"}},
        {"another line", {item("one", 0, 10), item("two", 30, 30)}, {"one", "two"}},
        {"empty items", {item("", 0), item("word", 0)}, {"word"}},
    };
    // Every case lies on a 100 x 100 page, given as page 1.
    for (const auto& c : cases) EXPECT_EQ(texts(extractTextBlocks(c.items, 100, 100, 1)), c.blocks) << c.what;
}

TEST(TextBlocks, BoxesAreClampedFractionsOfThePage) {
    // Page 100 wide and 200 high: "abcd" at left 80, top 95 is 40 wide, so x = 80 / 100 = 0.8 and
    // y = 95 / 200 = 0.475.
    const auto blocks = extractTextBlocks({item("abcd", 80, 95)}, 100, 200, 4);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_DOUBLE_EQ(blocks[0].bbox.x, 0.8);
    EXPECT_DOUBLE_EQ(blocks[0].bbox.y, 95.0 / 200);
    EXPECT_DOUBLE_EQ(blocks[0].bbox.width, 0.4);  // 40 / 100, within 0..1 on its own
    EXPECT_EQ(blocks[0].pageNumber, 4);
    // A box at x -1, y 2 is pulled back to x 0 and y 1.
    EXPECT_EQ(clampBoundingBox({-1, 2, 0.5, 0}).x, 0);
    EXPECT_EQ(clampBoundingBox({-1, 2, 0.5, 0}).y, 1);
}

TEST(TextBlocks, NormalisesAndScoresWordSets) {
    EXPECT_EQ(normalizeText("  The\t CAT\nsat  "), "the cat sat");
    EXPECT_EQ(normalizeText("ÉCOLE"), "école");
    struct Case {
        const char* a;
        const char* b;
        double similarity;
    };
    // The expected scores fit shared distinct words over all distinct words: {the, cat, sat}
    // against {the, cat, ran} share 2 of 4, giving 0.5; the repeated "cat" changes nothing, and
    // two empty texts score 1.
    const Case cases[] = {
        {"The cat sat", "the cat ran", 0.5},
        {"the cat sat", "sat the cat cat", 1},
        {"", "", 1},
        {"", "words", 0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(wordSetSimilarity(normalizeText(c.a), normalizeText(c.b)), c.similarity) << c.a << " / " << c.b;
    }
}

}  // namespace
}  // namespace vellora::engine
