/*
 * Turns the diff-marked blocks of both sides into lines and aligns them as one list of context,
 * removed and added lines. Blocks join the last open line while page and vertical centre agree.
 * Each line is then sorted left to right and joined with spaces chosen by punctuation. Lines are
 * keyed by text, matched by longest common subsequence, and walked in order.
 */
#include "vellora/engine/compare/diff_lines.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>

#include "compare/text_numbering.hpp"

namespace vellora::engine {

namespace {

// Beyond this many pairs lines are matched as long word lists are, with smaller windows where
// the two differ too much.
constexpr std::size_t kMaxFullLinePairs = 400'000;
constexpr ChunkLimits kLineWindows{400, 400'000};

double centreOf(const BoundingBox& box) { return box.y + box.height / 2; }

struct OpenLine {
    std::vector<const DiffBlock*> blocks;
    // Running sum of block centres, so centre() is their mean. A line is never empty when it is
    // read, because each line is created just before a block is added to it.
    double centreSum = 0;
    double tallest = 0;

    double centre() const { return centreSum / static_cast<double>(blocks.size()); }
    void add(const DiffBlock& block) {
        blocks.push_back(&block);
        centreSum += centreOf(block.bbox);
        tallest = std::max(tallest, block.bbox.height);
    }
};

bool startsNewLine(const OpenLine& line, const DiffBlock& block) {
    const int linePage = line.blocks.front()->pageNumber;
    if (linePage != 0 && block.pageNumber != 0 && linePage != block.pageNumber) return true;
    // Page 0 never separates lines. Example: tallest 0.02 gives tolerance max(0.012, 0.013) =
    // 0.013, so a centre 0.01 away stays on the line. Only the last open line is tested, so blocks
    // must arrive in reading order.
    const double tolerance = std::max(0.012, 0.65 * std::max(line.tallest, block.bbox.height));
    return std::abs(centreOf(block.bbox) - line.centre()) > tolerance;
}

bool hasLeadingSpace(const std::string& previous, const std::string& text) {
    if (previous.empty()) return false;
    // No space goes before closing punctuation or after an opening bracket: "(" then "a" gives
    // "(a", and "a" then "," gives "a,".
    if (!text.empty() && std::string_view(",.;:!?%)").find(text.front()) != std::string_view::npos) return false;
    return std::string_view("([{").find(previous.back()) == std::string_view::npos;
}

// The page most of the line's blocks are on; on a tie the one seen first.
int majorityPage(const std::vector<const DiffBlock*>& blocks) {
    std::map<int, int> counts;
    int best = blocks.front()->pageNumber;
    for (const auto* block : blocks) {
        // The strict > keeps the earlier page on a tie. Example: pages 2, 3, 3 leave 2 ahead after
        // one vote each, then 3 takes over with two votes.
        if (++counts[block->pageNumber] > counts[best]) best = block->pageNumber;
    }
    return best;
}

TextLine closedLine(OpenLine& open) {
    // Stable, so blocks with equal x keep their input order.
    std::stable_sort(open.blocks.begin(), open.blocks.end(),
                     [](const DiffBlock* a, const DiffBlock* b) { return a->bbox.x < b->bbox.x; });
    TextLine line;
    std::string normalized;
    for (const auto* block : open.blocks) {
        LineSegment segment{block->text, block->diffType, false, block->bbox};
        if (!line.segments.empty()) segment.hasLeadingSpace = hasLeadingSpace(line.segments.back().text, block->text);
        const char* space = segment.hasLeadingSpace ? " " : "";
        line.text += space + block->text;
        normalized += space + block->normalizedText;
        line.bbox = line.segments.empty() ? block->bbox : combineBoundingBoxes(line.bbox, block->bbox);
        line.changed = line.changed || block->diffType != DiffType::Match;
        line.segments.push_back(std::move(segment));
    }
    line.normalizedText = normalizeText(normalized);
    line.pageNumber = majorityPage(open.blocks);
    return line;
}

DiffLine diffLineOf(const TextLine& line, DiffLineType type) {
    return {type, line.text, line.segments, line.bbox, line.pageNumber, line.changed};
}

// Unchanged lines are numbered by their text; every changed line gets a number of its own, so
// it never matches.
std::pair<Sequence, Sequence> lineKeys(const std::vector<TextLine>& base, const std::vector<TextLine>& compare) {
    TextNumbering numbering;
    const auto key = [&](const std::vector<TextLine>& lines) {
        Sequence keys;
        keys.reserve(lines.size());
        // One numbering serves both sides, so equal unchanged text gets equal keys. Example: base
        // "a" plus a changed "b", and compare "a" plus a changed "b", match only on "a".
        for (const auto& line : lines) keys.push_back(line.changed ? numbering.unique() : numbering.number(line.normalizedText));
        return keys;
    };
    auto a = key(base);
    return {std::move(a), key(compare)};
}

}  // namespace

const char* diffLineTypeName(DiffLineType type) {
    switch (type) {
        case DiffLineType::Context: return "context";
        case DiffLineType::Removed: return "removed";
        case DiffLineType::Added: return "added";
    }
    return "context";
}

std::vector<TextLine> linesFromBlocks(const std::vector<DiffBlock>& blocks) {
    std::vector<OpenLine> open;
    for (const auto& block : blocks) {
        // Open lines hold pointers into blocks, which stays unchanged until every line is closed.
        if (open.empty() || startsNewLine(open.back(), block)) open.emplace_back();
        open.back().add(block);
    }
    std::vector<TextLine> lines;
    lines.reserve(open.size());
    for (auto& line : open) lines.push_back(closedLine(line));
    return lines;
}

std::vector<DiffLine> diffLines(const DiffPair& diff) {
    const auto base = linesFromBlocks(diff.baseBlocks);
    const auto compare = linesFromBlocks(diff.compareBlocks);
    const auto [a, b] = lineKeys(base, compare);
    // Example: 500 × 900 = 450,000 pairs go to the long matcher, while 600 × 600 = 360,000 go to
    // the full one.
    const Matches matches = a.size() * b.size() > kMaxFullLinePairs ? computeLongLcsMatches(a, b, kLineWindows)
                                                                    : computeLcsMatches(a, b);
    std::vector<DiffLine> lines;
    std::size_t o = 0, i = 0;
    // Matches must rise in both positions, and each matched pair yields one context line taken
    // from the base side. Example: base A B C, compare A X C and matches (0,0), (2,2) give A
    // context, B removed, X added and C context.
    for (const auto& [matchedBase, matchedCompare] : matches) {
        while (o < matchedBase) lines.push_back(diffLineOf(base[o++], DiffLineType::Removed));
        while (i < matchedCompare) lines.push_back(diffLineOf(compare[i++], DiffLineType::Added));
        lines.push_back(diffLineOf(base[o], DiffLineType::Context));
        ++o;
        ++i;
    }
    while (o < base.size()) lines.push_back(diffLineOf(base[o++], DiffLineType::Removed));
    while (i < compare.size()) lines.push_back(diffLineOf(compare[i++], DiffLineType::Added));
    return lines;
}

}  // namespace vellora::engine
