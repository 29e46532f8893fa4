#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Documents for the redaction tests, written the way real producers write them.
namespace vellora::engine::testing {

// One line of text and where its baseline starts, in points from the page's top-left corner.
struct TextLine {
    std::string text;
    double x = 72;
    double baseline = 100;
};

// A 612 x 792 page of text drawn by cairo, which embeds subsets of the font: simple TrueType
// fonts for Latin text, composite (CID, Identity-H) fonts for the rest, CFF for OpenType faces.
std::vector<std::uint8_t> cairoTextPdf(const std::string& family, const std::vector<TextLine>& lines,
                                       double fontSize = 14);

// The lines typeset by pdflatex (Computer Modern, Type 1 fonts), one paragraph each.
std::vector<std::uint8_t> texPdf(const std::vector<std::string>& paragraphs);

// A scanned page: an 8-bit grey image over the whole 612 x 792 page, with an invisible text layer
// (rendering mode 3) over it, as recognition software writes it.
std::vector<std::uint8_t> scannedPagePdf(const std::string& text, double baseline);

// A 612 x 792 page of capital letters in a Type 3 font (each glyph a box 0.45 em wide, advance
// 0.5 em, FontMatrix 0.001), 14 points, as TeX's bitmap fonts and some generators write them.
std::vector<std::uint8_t> type3TextPdf(const std::vector<TextLine>& lines);

// Two pages drawing one shared form XObject that shows the lines in Helvetica. With
// `inheritingForm` the form has no resources of its own and takes the page's, which name the
// font and the form itself; the pages take theirs from the page tree.
std::vector<std::uint8_t> formPagesPdf(const std::vector<TextLine>& lines, bool inheritingForm = false);

// The pages below are 612 x 792 and built around the middle of the page, kMiddleOfPage, each
// with Helvetica labels above and below it that nothing there touches.
struct PageRect {
    double llx, lly, urx, ury;  // default user space, y up
};
inline constexpr PageRect kMiddleOfPage{206, 296, 406, 496};

// One form (a tinted box with "Formula x+y" in it, 120 x 40) drawn at nine places of a grid,
// the centre one wholly inside the middle, then across the middle's top edge and across its
// bottom edge with the words below it.
std::vector<std::uint8_t> repeatedFormPdf();

// Two different grey images side by side, 400 x 320 samples over 200 x 160 points each, across
// the middle; the second (from x = 312) is seen through a soft mask image of its own.
std::vector<std::uint8_t> imagesAcrossPdf();

// A transparency group (two overlapping boxes at 50% alpha and the words "all at 50% alpha")
// drawn twice, across the middle and below it; with `knockout` the group is a knockout group.
std::vector<std::uint8_t> transparencyGroupsPdf(bool knockout);

// A blue band across the page seen through a luminosity soft mask whose group shows words, some
// of them inside the middle.
std::vector<std::uint8_t> softMaskPdf();

// A box across the middle filled with a tiling pattern whose cell shows a word, one with an
// axial shading pattern, and a shading painted with `sh` inside a clip across it.
std::vector<std::uint8_t> patternsPdf();

// Secrets planted everywhere a document can carry them: the name "Ada Quillfeather" and the
// e-mail "ada.q@example.org" on several pages (once broken over a line break, once on a page
// turned 90 degrees, once in a form XObject), the card number 4111 1111 1111 1111, and the name
// in the document title, the XMP metadata, an outline entry, a form field's value and appearance,
// a note's contents, an attached file, a thumbnail, private application data and a script run
// on open; plus words of a layer hidden on open. Pages 1 to 3 are Helvetica (page 2 turned), page
// 4 cairo's TrueType subset of DejaVu Sans, page 5 TeX's Type 1 Computer Modern.
std::vector<std::uint8_t> plantedSecretsPdf();

}  // namespace vellora::engine::testing
