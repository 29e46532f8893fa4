#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Pages the rasteriser's Cairo backend cannot draw, or draws only after minutes, that its pixel
// backend (pdftoppm's) draws at once. Each is one Letter page of a few hundred bytes.
namespace vellora::engine::testing {

// Where the page paints its function-based shading.
enum class ShadingUse {
    Directly,         // `sh` in the page's content
    PatternInForm,    // a shading pattern filling a rectangle, inside a form the page draws
    AnnotationFill,   // `sh` in an annotation's appearance
};

// The colour every function shading below paints, in 0..255 RGB.
inline constexpr std::uint8_t kShadingRgb[3] = {0, 128, 255};

// A page painted all over in kShadingRgb by a function-based shading over `domain` ("[x0 x1 y0
// y1]") through `matrix` ("[a b c d e f]"), the page's space shrunk by `shrink` around it.
std::vector<std::uint8_t> buildFunctionShadingPdf(const std::string& domain, const std::string& matrix, double shrink,
                                                  ShadingUse use);

// A Type 3 glyph that fills the square (100, 300)-(300, 500) of the page in black, then shows
// itself again inside it at a quarter of its size, which shows itself again ... The page is
// displayed turned clockwise by `rotation` degrees.
std::vector<std::uint8_t> buildSelfDrawingType3Pdf(int rotation = 0);

}  // namespace vellora::engine::testing

namespace vellora::engine::testing {

// `pageCount` pages of words in two fonts the rasteriser takes from the system (Helvetica and
// Times, neither embedded), each word in the other font, 720 words a page.
std::vector<std::uint8_t> buildSystemFontsPdf(int pageCount);

}  // namespace vellora::engine::testing
