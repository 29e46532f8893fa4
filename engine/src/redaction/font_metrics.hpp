#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <qpdf/QPDFObjectHandle.hh>

namespace vellora::engine::redaction {

// One glyph of a shown string.
struct Glyph {
    std::string code;      // its bytes in the string
    double width = 0;      // horizontal advance in text space per unit of font size
    bool wordSpace = false;  // a single-byte code 32, which word spacing widens
};

// What text redaction needs of a font: how strings split into glyphs, how wide each glyph is,
// and how far glyphs reach above and below the baseline (as text extraction measures them).
class FontMetrics {
public:
    // Throws UnsafeContent for fonts whose glyph widths cannot be known with certainty.
    static FontMetrics of(QPDFObjectHandle font);

    std::vector<Glyph> glyphs(const std::string& text) const;
    double ascent() const { return ascent_; }    // text space per unit of font size
    double descent() const { return descent_; }  // negative below the baseline
    // Where any glyph's ink may reach from its origin, text space per unit of font size (the
    // font's bounding box; large operators of mathematical fonts reach far below the descent).
    struct Reach {
        double left = 0, bottom = 0, right = 0, top = 0;
    };
    const Reach& inkReach() const { return ink_; }

private:
    enum class Kind { Simple, Composite };
    Kind kind_ = Kind::Simple;
    std::vector<double> simpleWidths_ = std::vector<double>(256, 0.0);  // by code, text space
    std::vector<std::pair<std::string, std::string>> codespace_;  // composite: [low, high] codes
    std::map<unsigned, std::pair<unsigned, unsigned>> cidRanges_;  // first code -> (last code, first CID)
    bool identity_ = true;  // composite: CID = code
    std::map<unsigned, double> cidWidths_;  // composite, text space
    double defaultWidth_ = 1.0;
    double ascent_ = 0.95;
    double descent_ = -0.35;
    Reach ink_;

    unsigned cidOf(unsigned code) const;
    void readSimple(QPDFObjectHandle font);
    void readComposite(QPDFObjectHandle font);
    void readEmbeddedCMap(QPDFObjectHandle cmap);
    void readDescriptor(QPDFObjectHandle descriptor);
    void readInkReach(QPDFObjectHandle bbox, double scale);
};

}  // namespace vellora::engine::redaction
