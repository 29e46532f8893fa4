#pragma once

#include <optional>
#include <string>
#include <vector>

#include "vellora/engine/compare/text_diff.hpp"

// A word difference shown as lines of text, the way a line-based "+/-" diff reads.
namespace vellora::engine {

struct LineSegment {
    std::string text;
    DiffType diffType = DiffType::Match;
    bool hasLeadingSpace = false;
    BoundingBox bbox;
};

enum class DiffLineType { Context, Removed, Added };
const char* diffLineTypeName(DiffLineType type);

struct DiffLine {
    DiffLineType type = DiffLineType::Context;
    std::string text;
    std::vector<LineSegment> segments;
    BoundingBox bbox;
    int pageNumber = 0;
    // Any segment that is not "match".
    bool changed = false;
};

// One side's blocks gathered into lines: blocks whose vertical centres are close join a line,
// ordered by x, with a space between words except before , . ; : ! ? % ) and after ( [ {.
struct TextLine {
    std::vector<LineSegment> segments;
    std::string text;
    std::string normalizedText;
    BoundingBox bbox;
    int pageNumber = 0;
    bool changed = false;
};
std::vector<TextLine> linesFromBlocks(const std::vector<DiffBlock>& blocks);

// Lines of both sides matched (unchanged lines with the same text): matched lines are
// "context", the others "removed" (base) and "added" (compare), in reading order.
std::vector<DiffLine> diffLines(const DiffPair& diff);

}  // namespace vellora::engine
