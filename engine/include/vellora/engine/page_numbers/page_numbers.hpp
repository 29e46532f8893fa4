#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vellora/engine/core/cancel.hpp"
#include "vellora/engine/core/document.hpp"
#include "vellora/engine/core/raster.hpp"

// Page numbers stamped at the bottom centre of every page, in one of the four Helvetica faces
// of the standard fonts, referenced by name (no font file is embedded).
namespace vellora::engine {

struct PageNumberSettings {
    double fontSize = 12;      // points, 6 to 72
    bool isBold = false;
    bool isItalic = false;
    double bottomMargin = 20;  // points from the page's displayed bottom edge to the baseline
};

inline constexpr double kMinPageNumberFontSize = 6;
inline constexpr double kMaxPageNumberFontSize = 72;
inline constexpr double kPageNumberPreviewScale = 2;

struct PageNumberOptions {
    CancelToken cancel;
    Progress progress;  // after every page
};

// "Helvetica", "Helvetica-Bold", "Helvetica-Oblique" or "Helvetica-BoldOblique".
std::string pageNumberFontName(const PageNumberSettings& settings);

// The drawn text of a page, its number and one space ("7 ").
std::string pageNumberText(int number);

// Width in points of a page-number text at the font size, from the standard Helvetica metrics
// (every face: digits 556, space 278 per 1000).
double pageNumberTextWidth(const std::string& text, double fontSize);

// Numbers every page of the document in place, counting from 1, and returns its bytes. Each
// number is black, centred across the page as displayed (visible box, rotation applied) with
// its baseline `bottomMargin` above the displayed bottom edge, upright, on top of the page's
// content. The page's own content streams stay as they are: a stream saving the graphics state
// goes before them, and one restoring it and drawing the number after them.
// Cancelled before the start and before each page: "Operation cancelled". Any other failure:
// "Failed to add page numbers: <reason> " (with the trailing space).
std::vector<std::uint8_t> addPageNumbers(Document& document, const PageNumberSettings& settings,
                                         const PageNumberOptions& options = {});

// One page of the document numbered as addPageNumbers numbers it, rendered at `scale`; the
// document is not changed. Fails "Failed to generate page number preview: <reason>"
// ("Invalid page number: <n>").
Raster numberedPagePreview(const Document& document, int pageNumber, const PageNumberSettings& settings,
                           double scale = kPageNumberPreviewScale, CancelToken cancel = {});

}  // namespace vellora::engine
