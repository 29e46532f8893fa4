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

// Whether `matches` pair equal elements in increasing order on both sides.
bool isCommonSubsequence(const Matches& matches, const Sequence& base, const Sequence& compare) {
    for (std::size_t k = 0; k < matches.size(); ++k) {
        const auto [i, j] = matches[k];
        if (i >= base.size() || j >= compare.size() || base[i] != compare[j]) return false;
        if (k > 0 && (i <= matches[k - 1].first || j <= matches[k - 1].second)) return false;
    }
    return true;
}

TEST(TextDiff, LongListsAreMatchedInFullWithoutTheTable) {
    EXPECT_TRUE(exceedsFullTable(7000, 10));
    EXPECT_TRUE(exceedsFullTable(1200, 1001));
    EXPECT_FALSE(exceedsFullTable(1200, 1000));

    const auto numberedWords = [](int count) {
        std::ostringstream text;
        for (int i = 0; i < count; ++i) text << 'w' << i << ' ';
        return text.str();
    };
    // Windows would pair the 10 words with 2 of the first 1,200; all 10 are found.
    const auto diff = diffTextBlocks(words(numberedWords(7000)), words(numberedWords(10)));
    for (const auto& block : diff.compareBlocks) EXPECT_EQ(block.diffType, DiffType::Match) << block.text;
    EXPECT_EQ(diff.baseBlocks[10].diffType, DiffType::Removed);
}

TEST(TextDiff, TheLongMatcherFindsSubsequencesAsLongAsTheTableDoes) {
    // Small alphabets make many equal elements and many equally long answers.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        unsigned state = seed;
        const auto next = [&state](unsigned range) {
            state = state * 1103515245u + 12345u;
            return static_cast<int>((state >> 16) % range);
        };
        const unsigned alphabet = 2 + seed % 7;
        Sequence base(static_cast<std::size_t>(next(300))), compare;
        for (auto& element : base) element = next(alphabet);
        // The compare side is the base side edited: elements dropped, replaced and inserted.
        for (int element : base) {
            const int edit = next(10);
            if (edit == 0) continue;
            compare.push_back(edit == 1 ? next(alphabet) : element);
            if (edit == 2) compare.push_back(next(alphabet));
        }
        const auto full = computeLcsMatches(base, compare);
        const auto longer = computeLongLcsMatches(base, compare);
        EXPECT_TRUE(isCommonSubsequence(longer, base, compare)) << seed;
        EXPECT_EQ(longer.size(), full.size()) << seed;
        // Out of steps at once, the ends are still matched and the middle in windows.
        const auto windowed = computeLongLcsMatches(base, compare, {16, 100}, 0);
        EXPECT_TRUE(isCommonSubsequence(windowed, base, compare)) << seed;
    }
    // Windows alone, what the long matcher falls back to: 1,200 base tokens against
    // round(1200 x 10 / 7000) = 2 compare tokens, and later windows hold none of the others.
    Sequence base(7000), compare(10);
    for (int i = 0; i < 7000; ++i) base[i] = i;
    for (int i = 0; i < 10; ++i) compare[i] = i + 1;
    EXPECT_EQ(computeChunkedLcsMatches(base, compare), (Matches{{1, 0}, {2, 1}}));
}

// Blocks of one word per line, a line per entry, 0.05 apart down the page.
std::vector<TextBlock> lines(const std::vector<std::string>& texts) {
    std::vector<TextBlock> blocks;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        for (auto& block : words(texts[i], 0.1 + 0.05 * static_cast<double>(i))) blocks.push_back(std::move(block));
    }
    return blocks;
}

std::vector<std::string> listed(const DiffPair& diff) {
    std::vector<std::string> out;
    for (const auto& line : diffLines(diff)) {
        if (line.type != DiffLineType::Context) out.push_back((line.type == DiffLineType::Added ? "+ " : "- ") + line.text);
    }
    return out;
}

TEST(TextDiff, InsertedAndRemovedLinesAreWholeLinesWhereTheirWordsRepeat) {
    // "Chapter" could be matched with either heading; the inserted line keeps its own.
    const auto before = lines({"Chapter 1 opening", "Chapter 2 closing"});
    const auto after = lines({"Chapter 1 opening", "Chapter 9 inserted words", "Chapter 2 closing"});
    EXPECT_EQ(listed(diffTextBlocks(before, after)), std::vector<std::string>{"+ Chapter 9 inserted words"});
    EXPECT_EQ(listed(diffTextBlocks(after, before)), std::vector<std::string>{"- Chapter 9 inserted words"});
    // Past the table's size too.
    std::vector<std::string> many;
    for (int i = 0; i < 1500; ++i) many.push_back("Chapter " + std::to_string(i) + " text");
    auto grown = many;
    grown.insert(grown.begin() + 700, "Chapter new text");
    EXPECT_EQ(listed(diffTextBlocks(lines(many), lines(grown))), std::vector<std::string>{"+ Chapter new text"});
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
