#pragma once

#include <vector>

#include <qpdf/QPDFObjectHandle.hh>

#include "font_metrics.hpp"
#include "geometry.hpp"

namespace vellora::engine::redaction {

// The text parameters of the graphics state.
struct TextState {
    double charSpacing = 0;
    double wordSpacing = 0;
    double horizontalScale = 1;
    double leading = 0;
    double fontSize = 0;
    double rise = 0;
    const FontMetrics* font = nullptr;
};

// A string or a TJ array shown at the text matrix, with the glyphs whose boxes meet an area
// taken out.
struct ShownText {
    int glyphsRemoved = 0;
    // When glyphs were removed: the TJ array to show instead. Each removed glyph becomes a
    // position adjustment of its advance, so every kept glyph lands where it was.
    QPDFObjectHandle replacement;
    // The page boxes of removed glyphs that reach beyond the areas.
    std::vector<PageBox> reachingOut;
};

// Shows `text` (a string, or a TJ array of strings and numbers): the text matrix advances as a
// viewer advances it. Throws UnsafeContent when a removed glyph cannot be replaced by an
// adjustment (a font size of 0).
ShownText showText(QPDFObjectHandle text, const TextState& state, Matrix& textMatrix, const Matrix& ctm,
                   const std::vector<PageBox>& areas);

}  // namespace vellora::engine::redaction
