/*
 * Rewrites one text-showing operand, a string or a TJ array, without the glyphs that touch the
 * redaction areas. showText places each glyph's box on the page through the text matrix and CTM.
 * It feeds ArrayBuilder kept glyph codes, or spacing adjustments that leave every kept glyph where
 * it was. It advances the caller's text matrix as it goes.
 */
#include "text_redaction.hpp"

#include <algorithm>
#include <cmath>

#include "vellora/engine/redaction/redact_page.hpp"

namespace vellora::engine::redaction {

namespace {

// Builds the TJ array of the kept glyphs, with adjustments where glyphs were taken out.
class ArrayBuilder {
public:
    // A pending adjustment goes into the array before the glyph, and adjacent kept codes share one
    // string.
    void keep(const std::string& code) {
        flushAdjustment();
        run_ += code;
    }
    // Successive adjustments add up into one number, and a total of zero is left out of the array.
    void adjust(double thousandths) {
        flushRun();
        adjustment_ += thousandths;
    }
    QPDFObjectHandle finish() {
        flushRun();
        flushAdjustment();
        return array_;
    }

private:
    void flushRun() {
        if (!run_.empty()) array_.appendItem(QPDFObjectHandle::newString(run_));
        run_.clear();
    }
    void flushAdjustment() {
        if (adjustment_ != 0) array_.appendItem(QPDFObjectHandle::newReal(adjustment_, 4, true));
        adjustment_ = 0;
    }

    QPDFObjectHandle array_ = QPDFObjectHandle::newArray();
    std::string run_;
    double adjustment_ = 0;
};

}  // namespace

ShownText showText(QPDFObjectHandle text, const TextState& state, Matrix& textMatrix, const Matrix& ctm,
                   const std::vector<PageBox>& areas) {
    if (!state.font) throw UnsafeContent("text shown without a font");
    std::vector<QPDFObjectHandle> elements;
    if (text.isArray()) {
        for (auto& item : text.aitems()) elements.push_back(item);
    } else {
        elements.push_back(text);
    }
    const double size = state.fontSize;
    const double scale = state.horizontalScale;
    const Matrix glyphSpace{size * scale, 0, 0, size, 0, state.rise};
    ShownText shown;
    ArrayBuilder builder;
    for (auto& element : elements) {
        if (element.isNumber()) {
            const double adjustment = element.getNumericValue();
            builder.adjust(adjustment);
            // A TJ number moves what follows left by number/1000 of the font size, scaled
            // horizontally: 250 at size 12 and scale 1 moves 3 units back.
            textMatrix = Matrix::translation(-adjustment / 1000 * size * scale, 0).then(textMatrix);
            continue;
        }
        if (!element.isString()) throw UnsafeContent("a text operand that is not a string");
        for (const Glyph& glyph : state.font->glyphs(element.getStringValue())) {
            const double spacing = state.charSpacing + (glyph.wordSpace ? state.wordSpacing : 0);
            const double advance = (glyph.width * size + spacing) * scale;
            // The width is at least 0.001, so a zero-width glyph still has a box that can meet an
            // area.
            const PageBox box{0, state.font->descent(), std::max(glyph.width, 1e-3), state.font->ascent()};
            const PageBox onPage = transformed(box, glyphSpace.then(textMatrix).then(ctm));
            if (meetsAny(onPage, areas)) {
                if (size == 0 || !std::isfinite(size)) throw UnsafeContent("text to remove at a font size of 0");
                // The adjustment stands for the glyph's whole advance, so what follows keeps its
                // place. Width 0.5, size 10 and spacing 1 give -600, which moves 6 units right, as
                // the glyph did.
                builder.adjust(-(glyph.width * size + spacing) * 1000 / size);
                ++shown.glyphsRemoved;
                // A glyph wholly under an area goes with it, and a word space has nothing to
                // show; a glyph the area only cuts leaves its visible part to be redrawn, and
                // its ink may reach past its box: as far as the font's own box says (overhangs,
                // accents).
                if (!glyph.wordSpace && !insideAny(onPage, areas)) {
                    const auto& reach = state.font->inkReach();
                    addBounded(shown.reachingOut,
                               transformed(PageBox{std::min(box.llx, reach.left), std::min(box.lly, reach.bottom),
                                                   std::max(box.urx, reach.right), std::max(box.ury, reach.top)},
                                           glyphSpace.then(textMatrix).then(ctm)));
                }
            } else {
                builder.keep(glyph.code);
            }
            // The matrix advances for kept and removed glyphs alike, so later glyphs are tested
            // where they are drawn.
            textMatrix = Matrix::translation(advance, 0).then(textMatrix);
        }
    }
    // With nothing removed, replacement stays unset.
    if (shown.glyphsRemoved > 0) shown.replacement = builder.finish();
    return shown;
}

}  // namespace vellora::engine::redaction
