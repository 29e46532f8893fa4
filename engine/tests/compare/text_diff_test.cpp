#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "vellora/engine/compare/diff_lines.hpp"
#include "vellora/engine/compare/text_diff.hpp"

namespace vellora::engine {
namespace {

// One block per word, left to right on one line.
std::vector<TextBlock> words(const std::string& text, double y = 0.1) {
    std::vector<TextBlock> blocks;
    std::istringstream in(text);
    double x = 0.05;
    for (std::string word; in >> word; x += 0.06) blocks.push_back({word, normalizeText(word), {x, y, 0.05, 0.02}, 1});
    return blocks;
}

std::string marks(const std::vector<DiffBlock>& blocks) {
    std::string out;
    for (const auto& block : blocks) out += std::string(out.empty() ? "" : " ") + block.text + ":" + diffTypeName(block.diffType);
    return out;
}

TEST(TextDiff, MarksWordsAsTheMatcherPairsThem) {
    struct Case {
        const char* base;
        const char* compare;
        const char* baseMarks;
        const char* compareMarks;
    };
    const Case cases[] = {
        {"a b c", "a x c", "a:match b:changed c:match", "a:match x:changed c:match"},
        {"a b c d", "a x d", "a:match b:changed c:removed d:match", "a:match x:changed d:match"},
        // On a tie the base side advances: a is removed, b matched.
        {"a b", "b a", "a:removed b:match", "b:match a:added"},
        {"The cat", "the CAT sat", "The:match cat:match", "the:match CAT:match sat:added"},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        const auto diff = diffTextBlocks(words(c.base), words(c.compare));
        EXPECT_EQ(marks(diff.baseBlocks), c.baseMarks) << c.base << " / " << c.compare;
        EXPECT_EQ(marks(diff.compareBlocks), c.compareMarks) << c.base << " / " << c.compare;
    }
}

TEST(TextDiff, SplitsBlocksOfSeveralWordsWithTheirShareOfTheBox) {
    const std::vector<TextBlock> blocks{{"ab cd", "ab cd", {0.1, 0.2, 0.5, 0.1}, 3}};
    const auto tokens = tokenizeBlocksForDiff(blocks);
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[1].text, "cd");
    EXPECT_DOUBLE_EQ(tokens[1].bbox.x, 0.1 + 0.5 * 3 / 5);
    EXPECT_DOUBLE_EQ(tokens[1].bbox.width, 0.5 * 2 / 5);
    EXPECT_EQ(tokens[1].pageNumber, 3);
    // A block of only whitespace is one segment, trimmed.
    EXPECT_EQ(segmentText("   ").size(), 1u);
    EXPECT_EQ(segmentText("   ").front().text, "");
}

TEST(TextDiff, LongListsUseTheChunkedMatcherWithBoundedWindows) {
    EXPECT_TRUE(needsChunkedMatcher(7000, 10));
    EXPECT_TRUE(needsChunkedMatcher(1200, 1001));
    EXPECT_FALSE(needsChunkedMatcher(1200, 1000));

    Sequence base(7000), compare(10);
    for (int i = 0; i < 7000; ++i) base[i] = i;
    for (int i = 0; i < 10; ++i) compare[i] = i;
    // The first window pairs 1,200 base tokens with round(1200 x 10 / 7000) = 2 compare tokens;
    // later windows hold none of the others.
    const Matches chunked = computeChunkedLcsMatches(base, compare);
    EXPECT_EQ(chunked, (Matches{{0, 0}, {1, 1}}));

    const auto numberedWords = [](int count) {
        std::ostringstream text;
        for (int i = 0; i < count; ++i) text << 'w' << i << ' ';
        return text.str();
    };
    const auto diff = diffTextBlocks(words(numberedWords(7000)), words(numberedWords(10)));
    EXPECT_EQ(diff.compareBlocks[1].diffType, DiffType::Match);
    EXPECT_EQ(diff.compareBlocks[2].diffType, DiffType::Changed);
}

TEST(TextDiff, FallbackMarksEveryBlockChanged) {
    const auto diff = simpleDiffFallback(words("a b"), words("c"));
    EXPECT_EQ(marks(diff.baseBlocks), "a:changed b:changed");
    EXPECT_EQ(marks(diff.compareBlocks), "c:changed");
    EXPECT_THROW(applyMatchesToDiffResults(markBlocks(words("a b"), DiffType::Match), markBlocks(words("a b"), DiffType::Match),
                                           {{1, 0}, {0, 1}}),
                 std::invalid_argument);
}

TEST(DiffLines, JoinsPunctuationWithoutSpacesAndListsChangedLines) {
    DiffPair diff;
    diff.baseBlocks = markBlocks(words("Hello , world ( note )"), DiffType::Match);
    diff.compareBlocks = diff.baseBlocks;
    auto lines = diffLines(diff);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].type, DiffLineType::Context);
    EXPECT_EQ(lines[0].text, "Hello, world (note)");

    // Second line changed: it is listed removed then added, the first stays context.
    auto base = words("kept line", 0.1), compare = words("kept line", 0.1);
    for (auto& block : words("old text", 0.3)) base.push_back(block);
    for (auto& block : words("new text", 0.3)) compare.push_back(block);
    lines = diffLines(diffTextBlocks(base, compare));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].type, DiffLineType::Context);
    EXPECT_EQ(lines[1].type, DiffLineType::Removed);
    EXPECT_EQ(lines[1].text, "old text");
    EXPECT_EQ(lines[2].type, DiffLineType::Added);
    EXPECT_EQ(lines[2].text, "new text");
    EXPECT_TRUE(lines[2].changed);
}

}  // namespace
}  // namespace vellora::engine
