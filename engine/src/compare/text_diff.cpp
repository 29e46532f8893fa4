/*
 * Diffs two lists of text blocks word by word. Each block of 2 to 64 words is split into word
 * tokens, whose boxes follow character position, and equal normalised texts are given equal
 * numbers. A longest common subsequence of those numbers decides which tokens match. Runs that
 * only one side has are then moved to line starts. Unmatched stretches between matches are marked
 * removed or added, or changed in pairs where both sides have one. If any exception is thrown,
 * computeDiffOverlay marks every block as changed instead.
 */
#include "vellora/engine/compare/text_diff.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <stdexcept>

#include "compare/run_alignment.hpp"
#include "compare/text_numbering.hpp"
#include "compare/utf8_text.hpp"

namespace vellora::engine {

namespace {

// Beyond these the full table is not built.
constexpr std::size_t kMaxFullTablePairs = 1'200'000;
// Either limit alone rules out the full table. 6,001 tokens against 1 exceeds the length limit
// although the product is small, and 1,200 against 1,001 exceeds the product limit.
constexpr std::size_t kMaxFullTableLength = 6'000;
// A block of more words than this is kept whole (a run-on line, not a word).
constexpr std::size_t kMaxWordsPerBlock = 64;

std::string trimmed(const std::string& text) {
    const auto offsets = utf8::characterOffsets(text);
    const auto runs = utf8::runs(text, offsets);
    // For all-whitespace text, the single run gives first >= last, so the result is empty; an
    // empty text has no runs.
    if (runs.empty()) return {};
    const std::size_t first = runs.front().whitespace ? runs.front().end : runs.front().start;
    const std::size_t last = runs.back().whitespace ? runs.back().start : runs.back().end;
    return first >= last ? std::string() : utf8::substring(text, offsets, first, last);
}

DiffBlock marked(TextBlock block, DiffType type) {
    DiffBlock result;
    // Copies the block into the TextBlock part of the result, which is then tagged.
    static_cast<TextBlock&>(result) = std::move(block);
    result.diffType = type;
    return result;
}

// Equal normalised texts get equal numbers, on both sides.
std::pair<Sequence, Sequence> numbered(const std::vector<DiffBlock>& base, const std::vector<DiffBlock>& compare) {
    // The numbering stores views of the blocks' normalised texts; it is destroyed when this
    // function returns, so the blocks outlive it.
    TextNumbering numbering;
    const auto number = [&](const std::vector<DiffBlock>& blocks) {
        Sequence sequence;
        sequence.reserve(blocks.size());
        for (const auto& block : blocks) sequence.push_back(numbering.number(block.normalizedText));
        return sequence;
    };
    auto a = number(base);
    return {std::move(a), number(compare)};
}

// Which tokens begin a line: another page, or a vertical centre moved as far as the listing
// takes for a new line.
std::vector<bool> lineStarts(const std::vector<DiffBlock>& tokens) {
    // The first token always starts a line.
    std::vector<bool> starts(tokens.size(), true);
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        const auto& previous = tokens[i - 1];
        const auto& token = tokens[i];
        const double centres = std::abs((token.bbox.y + token.bbox.height / 2) - (previous.bbox.y + previous.bbox.height / 2));
        // The tolerance is 0.65 of the taller height but at least 0.012 of the page, so two tokens
        // 0.01 high start a new line only when their centres are more than 0.012 apart.
        const double tolerance = std::max(0.012, 0.65 * std::max(token.bbox.height, previous.bbox.height));
        starts[i] = token.pageNumber != previous.pageNumber || centres > tolerance;
    }
    return starts;
}

}  // namespace

const char* diffTypeName(DiffType type) {
    switch (type) {
        case DiffType::Match: return "match";
        case DiffType::Removed: return "removed";
        case DiffType::Added: return "added";
        case DiffType::Changed: return "changed";
    }
    // This is reached only for a value outside the four enumerators.
    return "match";
}

// Splits text into its non-whitespace runs, each with its character start and length. Text without
// such a run yields one segment of its trimmed form, which is then empty and starts at 0.
std::vector<TextSegment> segmentText(const std::string& text) {
    const auto offsets = utf8::characterOffsets(text);
    std::vector<TextSegment> segments;
    for (const auto& run : utf8::runs(text, offsets)) {
        if (!run.whitespace) {
            segments.push_back({utf8::substring(text, offsets, run.start, run.end), run.start, run.end - run.start});
        }
    }
    if (segments.empty()) {
        auto whole = trimmed(text);
        const std::size_t length = utf8::characterOffsets(whole).size() - 1;
        segments.push_back({std::move(whole), 0, length});
    }
    return segments;
}

std::vector<DiffBlock> tokenizeBlocksForDiff(const std::vector<TextBlock>& blocks) {
    std::vector<DiffBlock> tokens;
    tokens.reserve(blocks.size());
    for (const auto& block : blocks) {
        const auto segments = segmentText(block.text);
        // Single-word blocks and run-on blocks of more than 64 words stay as one token.
        if (segments.size() <= 1 || segments.size() > kMaxWordsPerBlock) {
            tokens.push_back(marked(block, DiffType::Match));
            continue;
        }
        // There are at least two segments here, so the character count is positive.
        const double length = static_cast<double>(utf8::characterOffsets(block.text).size() - 1);
        for (const auto& segment : segments) {
            // A word's box is its character share of the block box: 4 characters from character 4
            // of a 16-character block 0.32 wide start 0.08 in and span 0.08.
            const double start = static_cast<double>(segment.start) / length;
            const double end = static_cast<double>(segment.start + segment.length) / length;
            TextBlock token{segment.text, normalizeText(segment.text),
                            clampBoundingBox({block.bbox.x + block.bbox.width * start, block.bbox.y,
                                              block.bbox.width * (end - start), block.bbox.height}),
                            block.pageNumber};
            tokens.push_back(marked(token, DiffType::Match));
        }
    }
    return tokens;
}

// table[i][j] holds the LCS length of base[i..] and compare[j..], filled backwards from the ends.
// The walk takes equal elements at once and otherwise steps towards the longer remaining
// subsequence. The table holds (n+1)(m+1) 32-bit cells.
Matches computeLcsMatches(const Sequence& base, const Sequence& compare) {
    const std::size_t n = base.size();
    const std::size_t m = compare.size();
    const std::size_t width = m + 1;
    // Counts never exceed the shorter length; callers keep both within the table's limits.
    std::vector<std::uint32_t> table((n + 1) * width, 0);
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t j = m; j-- > 0;) {
            table[i * width + j] = base[i] == compare[j]
                                       ? table[(i + 1) * width + j + 1] + 1
                                       : std::max(table[(i + 1) * width + j], table[i * width + j + 1]);
        }
    }
    Matches matches;
    std::size_t i = 0, j = 0;
    while (i < n && j < m) {
        if (base[i] == compare[j]) {
            matches.emplace_back(i++, j++);
        } else if (table[(i + 1) * width + j] >= table[i * width + j + 1]) {
            ++i;
        } else {
            ++j;
        }
    }
    return matches;
}

// Matches in windows that move forward through both sequences. Each step takes up to maxBaseWindow
// base elements and a compare window in proportion to what is left, shrinks them until their
// product fits maxWindowPairs, matches inside with the full table, and moves past both windows. No
// match ever crosses a window boundary.
Matches computeChunkedLcsMatches(const Sequence& base, const Sequence& compare, ChunkLimits limits) {
    Matches matches;
    std::size_t r = 0, a = 0;
    while (r < base.size() && a < compare.size()) {
        const std::size_t rb = base.size() - r;
        const std::size_t rc = compare.size() - a;
        std::size_t s = std::min(rb, limits.maxBaseWindow);
        // With 1,000 base and 500 compare elements left and a 200 base window, the compare window
        // is round(200 × 500 / 1,000) = 100, at least 1 and at most what compare has left.
        const auto proportional = static_cast<std::size_t>(
            std::llround(static_cast<double>(s) * static_cast<double>(rc) / static_cast<double>(std::max<std::size_t>(1, rb))));
        std::size_t l = std::min(rc, std::max<std::size_t>(1, proportional));
        // The larger window shrinks by 30% at a time: 200 by 100 against a 10,000 limit becomes
        // 140, then 98, and 98 × 100 = 9,800 fits.
        while (s * l > limits.maxWindowPairs && (s > 1 || l > 1)) {
            if (s >= l && s > 1) {
                s = std::max<std::size_t>(1, static_cast<std::size_t>(std::floor(0.7 * static_cast<double>(s))));
            } else if (l > 1) {
                l = std::max<std::size_t>(1, static_cast<std::size_t>(std::floor(0.7 * static_cast<double>(l))));
            } else {
                break;
            }
        }
        const Sequence baseWindow(base.begin() + static_cast<std::ptrdiff_t>(r), base.begin() + static_cast<std::ptrdiff_t>(r + s));
        const Sequence compareWindow(compare.begin() + static_cast<std::ptrdiff_t>(a),
                                     compare.begin() + static_cast<std::ptrdiff_t>(a + l));
        for (const auto& [i, j] : computeLcsMatches(baseWindow, compareWindow)) matches.emplace_back(i + r, j + a);
        // Both windows are used up whole, so the loop ends once either side runs out, and whatever
        // is left on the other side stays unmatched.
        r += s;
        a += l;
    }
    return matches;
}

bool exceedsFullTable(std::size_t baseLength, std::size_t compareLength) {
    return baseLength * compareLength > kMaxFullTablePairs || baseLength > kMaxFullTableLength ||
           compareLength > kMaxFullTableLength;
}

DiffPair applyMatchesToDiffResults(std::vector<DiffBlock> base, std::vector<DiffBlock> compare, const Matches& matches) {
    std::vector<std::ptrdiff_t> baseMatch(base.size(), -1);
    std::vector<bool> compareMatched(compare.size(), false);
    for (const auto& [i, j] : matches) {
        // Indices go straight into both vectors, so every match must lie within both sides.
        baseMatch[i] = static_cast<std::ptrdiff_t>(j);
        compareMatched[j] = true;
    }
    std::size_t o = 0, i = 0;
    while (o < base.size() || i < compare.size()) {
        if (o < base.size() && i < compare.size() && baseMatch[o] == static_cast<std::ptrdiff_t>(i)) {
            ++o;
            ++i;
            continue;
        }
        const std::size_t removedStart = o;
        while (o < base.size() && baseMatch[o] < 0) base[o++].diffType = DiffType::Removed;
        const std::size_t addedStart = i;
        while (i < compare.size() && !compareMatched[i]) compare[i++].diffType = DiffType::Added;
        // A stretch of two removed and three added tokens becomes two changed pairs and one
        // addition.
        const std::size_t paired = std::min(o - removedStart, i - addedStart);
        for (std::size_t k = 0; k < paired; ++k) {
            base[removedStart + k].diffType = DiffType::Changed;
            compare[addedStart + k].diffType = DiffType::Changed;
        }
        // Matches increase on both sides, so the next two are matched with each other or at an
        // end; anything else means the matches were not a common subsequence.
        if (o == removedStart && i == addedStart) throw std::invalid_argument("Matches are not in increasing order");
    }
    return {std::move(base), std::move(compare)};
}

std::vector<DiffBlock> markBlocks(std::vector<TextBlock> blocks, DiffType type) {
    std::vector<DiffBlock> result;
    result.reserve(blocks.size());
    for (auto& block : blocks) result.push_back(marked(std::move(block), type));
    return result;
}

DiffPair simpleDiffFallback(const std::vector<TextBlock>& base, const std::vector<TextBlock>& compare) {
    return {markBlocks(base, DiffType::Changed), markBlocks(compare, DiffType::Changed)};
}

DiffPair diffTextBlocks(const std::vector<TextBlock>& base, const std::vector<TextBlock>& compare) {
    auto baseTokens = tokenizeBlocksForDiff(base);
    auto compareTokens = tokenizeBlocksForDiff(compare);
    // When neither side has tokens, the result is an empty pair.
    if (baseTokens.empty() && compareTokens.empty()) return {};
    const auto [a, b] = numbered(baseTokens, compareTokens);
    // Past the full table's limits computeLongLcsMatches is used; otherwise the exact table.
    Matches matches = exceedsFullTable(a.size(), b.size()) ? computeLongLcsMatches(a, b) : computeLcsMatches(a, b);
    // Line starts come from the token boxes before the matches are applied.
    alignRunsToLineStarts(matches, a, b, lineStarts(baseTokens), lineStarts(compareTokens));
    return applyMatchesToDiffResults(std::move(baseTokens), std::move(compareTokens), matches);
}

// Any std::exception from diffing, including out-of-order matches or a failed table allocation,
// leads to every block on both sides being marked changed.
DiffPair computeDiffOverlay(const std::vector<TextBlock>& base, const std::vector<TextBlock>& compare) {
    try {
        return diffTextBlocks(base, compare);
    } catch (const std::exception&) {
        return simpleDiffFallback(base, compare);
    }
}

}  // namespace vellora::engine
