#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "vellora/engine/compare/text_blocks.hpp"

// Word-level difference of two pages' blocks.
namespace vellora::engine {

enum class DiffType { Match, Removed, Added, Changed };
const char* diffTypeName(DiffType type);

struct DiffBlock : TextBlock {
    DiffType diffType = DiffType::Match;
};

struct DiffPair {
    std::vector<DiffBlock> baseBlocks;
    std::vector<DiffBlock> compareBlocks;
};

struct TextSegment {
    std::string text;
    std::size_t start = 0;   // in characters
    std::size_t length = 0;  // in characters
};

// Maximal runs of non-whitespace; a text with none is one segment, the text trimmed.
std::vector<TextSegment> segmentText(const std::string& text);

// Blocks of 2 to 64 words are cut into one token per word, each with its share of the box.
std::vector<DiffBlock> tokenizeBlocksForDiff(const std::vector<TextBlock>& blocks);

// Matched index pairs (base, compare), increasing on both sides. Elements are compared as
// whole numbers: callers number their texts first, so equal texts have equal numbers.
using Matches = std::vector<std::pair<std::size_t, std::size_t>>;
using Sequence = std::vector<int>;

// Longest common subsequence; on a tie the base side advances.
Matches computeLcsMatches(const Sequence& base, const Sequence& compare);

// Windows of the two sequences, each matched in full, so the table never grows past
// `maxWindowPairs`; elements left after one side runs out stay unmatched.
struct ChunkLimits {
    std::size_t maxBaseWindow = 1200;
    std::size_t maxWindowPairs = 800'000;
};
Matches computeChunkedLcsMatches(const Sequence& base, const Sequence& compare, ChunkLimits limits = {});

// A longest common subsequence of sequences too long for the table, in memory that grows with
// their lengths only and time that grows with their lengths times the number of elements that
// differ. When the two differ so much that this would take more than `maxSteps` steps, what is
// left is matched in windows as computeChunkedLcsMatches does.
Matches computeLongLcsMatches(const Sequence& base, const Sequence& compare, ChunkLimits windows = {},
                              std::size_t maxSteps = 50'000'000);

// Whether the full table of the two lengths is too large, so computeLongLcsMatches is used.
bool exceedsFullTable(std::size_t baseLength, std::size_t compareLength);

// Marks unmatched runs "removed" / "added", their paired starts "changed".
DiffPair applyMatchesToDiffResults(std::vector<DiffBlock> base, std::vector<DiffBlock> compare, const Matches& matches);

// The blocks, every one marked `type`.
std::vector<DiffBlock> markBlocks(std::vector<TextBlock> blocks, DiffType type);

// Every block "changed": the answer when a difference cannot be computed.
DiffPair simpleDiffFallback(const std::vector<TextBlock>& base, const std::vector<TextBlock>& compare);

DiffPair diffTextBlocks(const std::vector<TextBlock>& base, const std::vector<TextBlock>& compare);

// diffTextBlocks, or simpleDiffFallback when it fails.
DiffPair computeDiffOverlay(const std::vector<TextBlock>& base, const std::vector<TextBlock>& compare);

}  // namespace vellora::engine
