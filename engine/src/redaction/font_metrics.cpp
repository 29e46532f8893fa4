/*
 * Reads from a PDF font dictionary the glyph widths, ascent, descent and ink reach that text
 * redaction measures strings by, and splits shown strings into glyphs. FontMetrics::of takes the
 * composite path for /Type0 fonts and the simple path for every other subtype. Both paths fill the
 * private tables that the const queries read later, so a FontMetrics is complete once `of`
 * returns. A font whose widths cannot be settled raises UnsafeContent instead of being guessed at.
 * Simple fonts map each byte to a width; composite fonts match bytes against code-space ranges,
 * map codes to CIDs and look up CID widths, with a default for the rest.
 */
#include "font_metrics.hpp"

#include <algorithm>
#include <cmath>
#include <regex>
#include <sstream>

#include "content_operations.hpp"
#include "standard_fonts.hpp"
#include "vellora/engine/redaction/redact_page.hpp"

namespace vellora::engine::redaction {

namespace {

// Non-numbers, including the null of a missing key, take the fallback; the Type 3 matrix passes
// NAN so that a missing entry fails its finiteness check.
double numberOr(QPDFObjectHandle value, double fallback) { return value.isNumber() ? value.getNumericValue() : fallback; }

// Strips a subset tag so the name matches the standard font table: "ABCDEF+Helvetica" gives
// "Helvetica", while "abcdef+Helvetica" or a name of seven characters or fewer comes back
// unchanged.
std::string withoutSubsetPrefix(const std::string& name) {
    // "ABCDEF+Name": six capital letters and a plus mark a subset.
    if (name.size() > 7 && name[6] == '+') {
        bool tag = true;
        for (int i = 0; i < 6; ++i) tag &= name[i] >= 'A' && name[i] <= 'Z';
        if (tag) return name.substr(7);
    }
    return name;
}

// Reads the bytes as one big-endian number: the bytes 0x01 0x2C give 300.
unsigned codeValue(const std::string& bytes) {
    unsigned value = 0;
    for (unsigned char byte : bytes) value = (value << 8) | byte;
    return value;
}

// Turns hex digits into bytes two at a time, so "012C" gives two bytes; a trailing odd digit is
// left out by the loop bound.
std::string hexBytes(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

}  // namespace

// Throws before reading anything when the handle is not a dictionary; every subtype but /Type0
// goes down the simple path, Type 3 included.
FontMetrics FontMetrics::of(QPDFObjectHandle font) {
    if (!font.isDictionary()) throw UnsafeContent("a font that is not a dictionary");
    FontMetrics metrics;
    auto subtype = font.getKey("/Subtype");
    if (subtype.isNameAndEquals("/Type0")) {
        metrics.readComposite(font);
    } else {
        metrics.readSimple(font);
    }
    return metrics;
}

// Replaces the defaults (0.95 and -0.35) only with usable values: an /Ascent of 720 becomes 0.72,
// while 0 or 3500 (3.5 em) keeps the default; the signs are forced, so a positive /Descent still
// lands below the baseline.
void FontMetrics::readDescriptor(QPDFObjectHandle descriptor) {
    if (!descriptor.isDictionary()) return;
    // The checks text extraction makes: broken descriptors give 0, negative or huge values.
    double ascent = std::abs(numberOr(descriptor.getKey("/Ascent"), 0)) / 1000;
    if (ascent != 0 && ascent < 3) ascent_ = ascent;
    double descent = -std::abs(numberOr(descriptor.getKey("/Descent"), 0)) / 1000;
    if (descent != 0 && descent > -3) descent_ = descent;
    // The descriptor's box is in thousandths of text space, hence the 0.001 scale.
    readInkReach(descriptor.getKey("/FontBBox"), 0.001);
}

void FontMetrics::readInkReach(QPDFObjectHandle bbox, double scale) {
    if (!bbox.isRectangle()) return;
    const auto r = bbox.getArrayAsRectangle();
    // A broken box reaches no further than a few em.
    auto bounded = [scale](double value) { return std::clamp(value * scale, -4.0, 4.0); };
    ink_ = {bounded(std::min(r.llx, r.urx)), bounded(std::min(r.lly, r.ury)), bounded(std::max(r.llx, r.urx)),
            bounded(std::max(r.lly, r.ury))};
}

// Widths come from /Widths when present; only without them does a font fall back on the built-in
// metrics of the standard fonts, and then only in an encoding those metrics cover.
void FontMetrics::readSimple(QPDFObjectHandle font) {
    const bool type3 = font.getKey("/Subtype").isNameAndEquals("/Type3");
    double scale = 0.001;  // glyph space to text space
    // A Type 3 glyph space is set by the font's own /FontMatrix; only an unturned, unskewed matrix
    // is accepted, so a width scales by m[0] alone.
    if (type3) {
        auto matrix = font.getKey("/FontMatrix");
        if (!matrix.isArray() || matrix.getArrayNItems() != 6) throw UnsafeContent("a Type 3 font without a matrix");
        std::vector<double> m;
        for (auto& item : matrix.aitems()) m.push_back(numberOr(item, NAN));
        if (!std::isfinite(m[0]) || !std::isfinite(m[3]) || m[1] != 0 || m[2] != 0) {
            throw UnsafeContent("a Type 3 font with a turned or broken matrix");
        }
        // For example, [0.01 0 0 0.01 0 0] makes a glyph width of 50 into 0.5 text units.
        scale = m[0];
        auto bbox = font.getKey("/FontBBox");
        // The reach scales by |m[3]| so a flipped vertical axis still measures outward, while the
        // ascent and descent below use the signed m[3].
        readInkReach(bbox, std::abs(m[3]));
        if (bbox.isRectangle()) {
            auto r = bbox.getArrayAsRectangle();
            ascent_ = std::max(r.lly, r.ury) * m[3];
            descent_ = std::min(r.lly, r.ury) * m[3];
            // A flat box or a negative m[3] leaves the pair inverted or equal, so the defaults are
            // restored.
            if (ascent_ <= descent_) {
                ascent_ = 0.95;
                descent_ = -0.35;
            }
        }
    }
    // Runs after the Type 3 values, so a descriptor's usable ascent and descent override them.
    readDescriptor(font.getKey("/FontDescriptor"));

    auto widths = font.getKey("/Widths");
    if (widths.isArray()) {
        // /MissingWidth fills the codes the array does not cover, and is 0 when absent.
        const double missing = numberOr(font.getKey("/FontDescriptor").isDictionary()
                                            ? font.getKey("/FontDescriptor").getKey("/MissingWidth")
                                            : QPDFObjectHandle::newNull(),
                                        0);
        // Every code starts at the missing width, then the array overwrites from /FirstChar on:
        // FirstChar 32 with three widths sets codes 32 to 34. Codes outside 0..255 are passed over
        // while the count still advances.
        for (auto& width : simpleWidths_) width = missing * scale;
        const int first = static_cast<int>(numberOr(font.getKey("/FirstChar"), 0));
        int code = first;
        for (auto& width : widths.aitems()) {
            if (code >= 0 && code < 256) simpleWidths_[code] = numberOr(width, missing) * scale;
            ++code;
        }
        return;
    }
    // A Type 3 font has no standard metrics to fall back on.
    if (type3) throw UnsafeContent("a Type 3 font without widths");
    // The standard fonts may go without widths; their metrics are known.
    auto base = font.getKey("/BaseFont");
    const StandardFont* standard = base.isName() ? standardFont(withoutSubsetPrefix(base.getName().substr(1))) : nullptr;
    if (!standard) throw UnsafeContent("a font without widths");
    auto encoding = font.getKey("/Encoding");
    // A /Differences array would remap codes to glyphs whose widths the tables do not give, so it
    // is refused; otherwise only the base encoding matters.
    if (encoding.isDictionary()) {
        if (encoding.hasKey("/Differences")) throw UnsafeContent("a standard font with its own encoding");
        encoding = encoding.getKey("/BaseEncoding");
    }
    const std::uint16_t* table = nullptr;
    // No encoding means the font's built-in one, taken here as StandardEncoding.
    if (encoding.isNull() || encoding.isNameAndEquals("/StandardEncoding")) table = standard->standardWidths;
    if (encoding.isNameAndEquals("/WinAnsiEncoding")) table = standard->winAnsiWidths;
    if (!table) throw UnsafeContent("a standard font in an encoding without known widths");
    // The table widths are thousandths: 278 gives 0.278.
    for (int code = 0; code < 256; ++code) simpleWidths_[code] = table[code] / 1000.0;
    ascent_ = standard->ascent / 1000.0;
    descent_ = standard->descent / 1000.0;
}

// Only horizontal encodings are accepted: Identity-H, whose two-byte codes run from 0000 to FFFF
// and equal their CIDs (identity_ stays true), or an embedded CMap that sets its own code space
// and CID mapping.
void FontMetrics::readComposite(QPDFObjectHandle font) {
    kind_ = Kind::Composite;
    auto encoding = font.getKey("/Encoding");
    if (encoding.isNameAndEquals("/Identity-H")) {
        codespace_.push_back({std::string("\0\0", 2), std::string("\xff\xff", 2)});
    } else if (encoding.isStream()) {
        readEmbeddedCMap(encoding);
    } else {
        throw UnsafeContent("a composite font with a predefined or vertical encoding");
    }
    auto descendants = font.getKey("/DescendantFonts");
    auto cidFont = descendants.isArray() && descendants.getArrayNItems() == 1 ? descendants.getArrayItem(0)
                                                                               : QPDFObjectHandle::newNull();
    if (!cidFont.isDictionary()) throw UnsafeContent("a composite font without its descendant");
    readDescriptor(cidFont.getKey("/FontDescriptor"));
    // /DW defaults to 1000, so a CID that /W does not list advances one em.
    defaultWidth_ = numberOr(cidFont.getKey("/DW"), 1000) / 1000;
    auto w = cidFont.getKey("/W");
    if (w.isNull()) return;
    if (!w.isArray()) throw UnsafeContent("a composite font with broken widths");
    const int n = w.getArrayNItems();
    // /W mixes two forms: "c [w1 w2 ...]" gives consecutive CIDs from c their own widths, and "c1
    // c2 w" gives every CID from c1 to c2 one width. For example, [10 [500 600] 20 22 1000] sets
    // CID 10 to 0.5, CID 11 to 0.6 and CIDs 20 to 22 to 1.0; anything else throws.
    for (int i = 0; i < n;) {
        auto first = w.getArrayItem(i);
        auto next = i + 1 < n ? w.getArrayItem(i + 1) : QPDFObjectHandle::newNull();
        if (!first.isInteger()) throw UnsafeContent("a composite font with broken widths");
        const auto start = static_cast<unsigned>(first.getIntValue());
        if (next.isArray()) {
            unsigned cid = start;
            for (auto& width : next.aitems()) cidWidths_[cid++] = numberOr(width, 0) / 1000;
            i += 2;
        } else if (next.isInteger() && i + 2 < n && w.getArrayItem(i + 2).isNumber()) {
            const auto last = static_cast<unsigned>(next.getIntValue());
            // A reversed range, or one spanning more than 65536 CIDs, is refused, which bounds the
            // fill loop below.
            if (last < start || last - start > 65535) throw UnsafeContent("a composite font with broken widths");
            const double width = w.getArrayItem(i + 2).getNumericValue() / 1000;
            for (unsigned cid = start; cid <= last; ++cid) cidWidths_[cid] = width;
            i += 3;
        } else {
            throw UnsafeContent("a composite font with broken widths");
        }
    }
}

// Reads the code space and CID mapping out of an embedded CMap stream with regular expressions
// rather than a full parser. It refuses vertical writing and /UseCMap chains, whose entries it
// would not see.
void FontMetrics::readEmbeddedCMap(QPDFObjectHandle cmap) {
    if (cmap.getDict().getKey("/WMode").isInteger() && cmap.getDict().getKey("/WMode").getIntValue() != 0) {
        throw UnsafeContent("a composite font written vertically");
    }
    if (cmap.getDict().hasKey("/UseCMap")) throw UnsafeContent("a composite font with a chained encoding");
    const std::string text = contentData(cmap);
    if (text.find("/WMode 1") != std::string::npos) throw UnsafeContent("a composite font written vertically");
    identity_ = false;
    // Each match is one begin...end section; its body is then cut into hex strings, kept with a
    // leading '<', and decimal numbers.
    const std::regex section(R"((begincodespacerange|begincidrange|begincidchar)([\s\S]*?)end(codespacerange|cidrange|cidchar))");
    const std::regex hex(R"(<([0-9A-Fa-f]*)>|(\d+))");
    for (std::sregex_iterator it(text.begin(), text.end(), section), end; it != end; ++it) {
        const std::string kind = (*it)[1];
        std::vector<std::string> tokens;
        const std::string body = (*it)[2];
        for (std::sregex_iterator t(body.begin(), body.end(), hex); t != end; ++t) {
            tokens.push_back((*t)[1].matched ? std::string("<").append((*t)[1].str()) : (*t)[2].str());
        }
        // Tokens per record: codespacerange <lo> <hi>, cidrange <lo> <hi> cid, cidchar <code> cid;
        // an incomplete trailing record falls outside the loop bound.
        const std::size_t width = kind == "begincidchar" ? 2 : kind == "begincidrange" ? 3 : 2;
        for (std::size_t i = 0; i + width <= tokens.size(); i += width) {
            // Every record must start with a hex code.
            if (tokens[i][0] != '<') throw UnsafeContent("a broken embedded encoding");
            if (kind == "begincodespacerange") {
                codespace_.push_back({hexBytes(tokens[i].substr(1)), hexBytes(tokens[i + 1].substr(1))});
            } else if (kind == "begincidrange") {
                // Keyed by first code so that cidOf can find the range below a code with
                // upper_bound; a later entry with the same first code replaces the earlier one.
                cidRanges_[codeValue(hexBytes(tokens[i].substr(1)))] = {codeValue(hexBytes(tokens[i + 1].substr(1))),
                                                                        static_cast<unsigned>(std::stoul(tokens[i + 2]))};
            } else {
                const unsigned code = codeValue(hexBytes(tokens[i].substr(1)));
                // A single code is stored as a range of one.
                cidRanges_[code] = {code, static_cast<unsigned>(std::stoul(tokens[i + 1]))};
            }
        }
    }
    if (codespace_.empty()) throw UnsafeContent("an embedded encoding without code space");
}

// Finds the last range whose first code is at most the code: with 0x20 -> (0x7E, 1), code 0x41
// maps to 1 + 0x21 = 34. A code before the first range, or past its range's last code, gives CID
// 0.
unsigned FontMetrics::cidOf(unsigned code) const {
    if (identity_) return code;
    auto it = cidRanges_.upper_bound(code);
    if (it == cidRanges_.begin()) return 0;
    --it;
    return code <= it->second.first ? it->second.second + (code - it->first) : 0;
}

// In a simple font each byte is one glyph, and only byte 32 counts as a word space.
std::vector<Glyph> FontMetrics::glyphs(const std::string& text) const {
    std::vector<Glyph> result;
    if (kind_ == Kind::Simple) {
        for (unsigned char byte : text) result.push_back({std::string(1, static_cast<char>(byte)), simpleWidths_[byte], byte == 32});
        return result;
    }
    // A composite code takes the shortest length, 1 to 4 bytes, for which some code-space range of
    // that length holds every byte between its own low and high byte; with Identity-H, the bytes
    // 00 41 form one code. Ranges are compared byte by byte, not as whole numbers.
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = 0;
        for (std::size_t n = 1; n <= 4 && at + n <= text.size() && length == 0; ++n) {
            for (const auto& [low, high] : codespace_) {
                if (low.size() != n) continue;
                bool within = true;
                for (std::size_t k = 0; k < n; ++k) {
                    const auto byte = static_cast<unsigned char>(text[at + k]);
                    within &= byte >= static_cast<unsigned char>(low[k]) && byte <= static_cast<unsigned char>(high[k]);
                }
                if (within) {
                    length = n;
                    break;
                }
            }
        }
        // Bytes that no range covers cannot be split, so the string is refused rather than
        // measured wrongly.
        if (length == 0) throw UnsafeContent("a string outside its font's code space");
        const std::string code = text.substr(at, length);
        const auto found = cidWidths_.find(cidOf(codeValue(code)));
        // The width comes from /W by CID, or else /DW; a two-byte code 00 20 is not treated as a
        // word space.
        result.push_back({code, found == cidWidths_.end() ? defaultWidth_ : found->second, code.size() == 1 && code[0] == 32});
        at += length;
    }
    return result;
}

}  // namespace vellora::engine::redaction
