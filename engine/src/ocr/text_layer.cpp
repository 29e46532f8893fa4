#include "ocr/text_layer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "core/page_geometry.hpp"
#include "core/page_resources.hpp"
#include "core/pdf_writing.hpp"

namespace vellora::engine {

namespace {

constexpr const char* kFontNamePrefix = "/VelloraOcrText";
// Character codes 1 to 255 of each font; code 0 is left unused.
constexpr int kCodesPerFont = 255;

// The code points of a UTF-8 text; a malformed byte counts as U+FFFD.
std::vector<char32_t> codePointsOf(const std::string& text) {
    std::vector<char32_t> points;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size()) {
            points.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        points.push_back(point);
        i += length;
    }
    return points;
}

std::string hexByte(unsigned value) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", value & 0xFF);
    return text;
}

std::string utf16Hex(char32_t point) {
    auto unit = [](unsigned value) { return hexByte(value >> 8) + hexByte(value); };
    if (point < 0x10000) return unit(point);
    const char32_t offset = point - 0x10000;
    return unit(0xD800 + (offset >> 10)) + unit(0xDC00 + (offset & 0x3FF));
}

// Text extraction reads each code's character from this map.
std::string toUnicodeMap(const std::vector<char32_t>& characters) {
    std::string map =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /VelloraOcrText def\n/CMapType 2 def\n1 begincodespacerange\n<00> <FF>\nendcodespacerange\n";
    // At most 100 entries per block.
    for (std::size_t start = 0; start < characters.size(); start += 100) {
        const std::size_t end = std::min(characters.size(), start + 100);
        map += std::to_string(end - start) + " beginbfchar\n";
        for (std::size_t k = start; k < end; ++k) {
            map += '<' + hexByte(static_cast<unsigned>(k + 1)) + "> <" + utf16Hex(characters[k]) + ">\n";
        }
        map += "endbfchar\n";
    }
    map += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return map;
}

// Half an em: text extraction guesses a Type 3 font's scale from its glyphs' widths, taking half
// an em for a usual letter, so with this width it takes the font size as given.
constexpr int kGlyphWidth = 500;

// A Type 3 font of one glyph that paints nothing, kGlyphWidth units wide, under codes 1 to n.
QPDFObjectHandle invisibleFont(QPDF& qpdf, const std::vector<char32_t>& characters, QPDFObjectHandle glyph) {
    const int count = static_cast<int>(characters.size());
    std::string differences = "[1";
    std::string widths = "[";
    for (int k = 0; k < count; ++k) {
        differences += " /g";
        widths += ' ' + std::to_string(kGlyphWidth);
    }
    QPDFObjectHandle font = QPDFObjectHandle::parse(
        "<< /Type /Font /Subtype /Type3 /FontBBox [0 " + numberText(-(1 - kTextLayerAscent) * 1000) + " 1000 " +
        numberText(kTextLayerAscent * 1000) + "] /FontMatrix [0.001 0 0 0.001 0 0] /Encoding << /Type /Encoding /Differences " +
        differences + "] >> /FirstChar 1 /LastChar " + std::to_string(count) + " /Widths " + widths +
        "] /Resources << >> >>");
    QPDFObjectHandle procs = QPDFObjectHandle::newDictionary();
    procs.replaceKey("/g", glyph);
    font.replaceKey("/CharProcs", procs);
    font.replaceKey("/ToUnicode", qpdf.newStream(toUnicodeMap(characters)));
    // Text extraction takes the words' height from the descriptor's ascent and descent.
    font.replaceKey("/FontDescriptor",
                    qpdf.makeIndirectObject(QPDFObjectHandle::parse(
                        "<< /Type /FontDescriptor /FontName /VelloraOcrText /Flags 4 /FontBBox [0 " +
                        numberText(-(1 - kTextLayerAscent) * 1000) + " 1000 " + numberText(kTextLayerAscent * 1000) +
                        "] /ItalicAngle 0 /Ascent " + numberText(kTextLayerAscent * 1000) + " /Descent " +
                        numberText(-(1 - kTextLayerAscent) * 1000) + " /CapHeight " + numberText(kTextLayerAscent * 1000) +
                        " /StemV 80 >>")));
    return qpdf.makeIndirectObject(font);
}

std::string freeFontName(QPDFObjectHandle fonts, int& next) {
    for (;; ++next) {
        const std::string name = kFontNamePrefix + std::to_string(next);
        if (!fonts.hasKey(name)) {
            ++next;
            return name;
        }
    }
}

std::vector<char32_t> withSpace(std::vector<char32_t> points) {
    points.push_back(U' ');
    return points;
}

// Hundredths of a point are far finer than any reader places text.
std::string rounded(double value) { return numberText(std::round(value * 100) / 100); }

}  // namespace

void addTextLayer(QPDF& qpdf, QPDFPageObjectHelper& page, const std::vector<PlacedWord>& words) {
    // Every character of the page gets a code: the first 255 in the first font, and so on.
    std::map<char32_t, int> indexOf;
    std::vector<char32_t> characters;
    std::vector<std::vector<char32_t>> wordPoints;
    for (const PlacedWord& word : words) {
        wordPoints.push_back(codePointsOf(word.text));
        for (char32_t point : withSpace(wordPoints.back())) {
            if (indexOf.emplace(point, static_cast<int>(characters.size())).second) characters.push_back(point);
        }
    }
    if (characters.empty()) return;

    QPDFObjectHandle fonts = ownResources(page, "/Font").getKey("/Font");
    // "d1" with an empty box: the glyph has its width and paints nothing.
    QPDFObjectHandle glyph = qpdf.newStream(std::to_string(kGlyphWidth) + " 0 0 0 0 0 d1\n");
    std::vector<std::string> fontNames;
    int next = 1;
    for (std::size_t start = 0; start < characters.size(); start += kCodesPerFont) {
        const std::vector<char32_t> chunk(characters.begin() + static_cast<long>(start),
                                          characters.begin() + static_cast<long>(std::min(characters.size(), start + kCodesPerFont)));
        fontNames.push_back(freeFontName(fonts, next));
        fonts.replaceKey(fontNames.back(), invisibleFont(qpdf, chunk, glyph));
    }

    std::string drawing = "Q\nq\n";
    const DisplayedPage shown = displayedPage(page);
    if (!shown.isUpright()) {
        for (double value : shown.toPage) drawing += numberText(value) + ' ';
        drawing += "cm\n";
    }
    drawing += "BT\n3 Tr\n";
    for (std::size_t w = 0; w < words.size(); ++w) {
        const PlacedWord& word = words[w];
        const auto& points = wordPoints[w];
        if (points.empty() || word.fontSize <= 0 || word.width <= 0) continue;
        // Every glyph is as wide; the horizontal scaling makes the word span its box.
        const double scaling = 100 * word.width * 1000 / (kGlyphWidth * word.fontSize * static_cast<double>(points.size()));
        drawing += rounded(scaling) + " Tz\n1 0 0 1 " + rounded(word.x) + ' ' + rounded(word.y) + " Tm\n";
        int font = -1;
        std::string run;
        auto flush = [&] {
            if (!run.empty()) drawing += '<' + run + "> Tj\n";
            run.clear();
        };
        for (char32_t point : withSpace(points)) {
            const int index = indexOf[point];
            if (index / kCodesPerFont != font) {
                flush();
                font = index / kCodesPerFont;
                drawing += fontNames[font] + ' ' + rounded(word.fontSize) + " Tf\n";
            }
            run += hexByte(static_cast<unsigned>(index % kCodesPerFont + 1));
        }
        flush();
    }
    drawing += "ET\nQ\n";
    page.addPageContents(qpdf.newStream("q\n"), true);
    page.addPageContents(qpdf.newStream(drawing), false);
}

}  // namespace vellora::engine
