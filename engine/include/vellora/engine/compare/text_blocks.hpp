#pragma once

#include <optional>
#include <string>
#include <vector>

// Positioned words of a page, the unit two documents are compared in.
namespace vellora::engine {

// A box as fractions of the page as displayed (origin at its top-left corner, y downwards).
struct BoundingBox {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// Roughly one word: its text, the text as compared, where it is and on which page (1-based).
struct TextBlock {
    std::string text;
    std::string normalizedText;
    BoundingBox bbox;
    int pageNumber = 0;
};

// One run of text as the rasteriser reports it, in points on the page as displayed at scale 1
// (origin top-left): its string, its box, whether it ends a line, and the width of a space in
// its font when the rasteriser knows it.
struct TextItem {
    std::string text;
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    bool endsLine = false;
    std::optional<double> spaceWidth;
};

// Every run of whitespace becomes one space, both ends are trimmed, letters are lower-cased.
std::string normalizeText(const std::string& text);

// Each field on its own into 0..1 (anything not finite becomes 0).
BoundingBox clampBoundingBox(const BoundingBox& box);
// The smallest box holding both.
BoundingBox combineBoundingBoxes(const BoundingBox& a, const BoundingBox& b);

// A page's items turned into blocks: each item is cut into runs of whitespace and of other
// characters; whitespace and line ends close a block, and runs on one line whose gap is under
// 0.7 of a space join into one block ("Hel" + "lo" is "Hello"). `viewportWidth` and
// `viewportHeight` are the displayed page's size in points.
std::vector<TextBlock> extractTextBlocks(const std::vector<TextItem>& items, double viewportWidth,
                                         double viewportHeight, int pageNumber);

// Jaccard index of the two texts' sets of words (1 when both have none).
double wordSetSimilarity(const std::string& normalizedA, const std::string& normalizedB);

}  // namespace vellora::engine
