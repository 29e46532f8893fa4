#pragma once

#include <string>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

// The invisible text of a recognised page: each word drawn in text render mode 3 (neither
// filled nor stroked) where it is seen, so that selecting and searching find it there while the
// page looks exactly as before.
namespace vellora::engine {

// A word in the page as displayed, in points from the displayed bottom-left corner: its
// baseline runs `width` to the right from (x, y). Words stay level also on a tilted scan, each
// over its own picture: text extraction takes tilted words for lines of their own.
struct PlacedWord {
    std::string text;  // UTF-8
    double x = 0;
    double y = 0;
    double width = 0;
    double fontSize = 0;
};

// The share of the font size above the baseline; the rest (to 1) lies below it: a word's box,
// as text extraction sees it, is one font size high.
inline constexpr double kTextLayerAscent = 0.8;

// Adds the words to the page: a content stream of their own after the page's content (and one
// saving the graphics state before it, so that whatever state the content leaves cannot move
// them), and their font under a new name in resources of the page's own. The font draws nothing
// and gives every character the same width (half an em); each word is stretched to span its box
// and followed by a space, so that no reader runs two words together.
void addTextLayer(QPDF& qpdf, QPDFPageObjectHelper& page, const std::vector<PlacedWord>& words);

}  // namespace vellora::engine
