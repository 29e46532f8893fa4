#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vellora/engine/core/cancel.hpp"
#include "vellora/engine/core/document.hpp"
#include "vellora/engine/core/raster.hpp"
#include "vellora/engine/page_numbers/page_number_text.hpp"

// Page numbers stamped on the pages (by default at the bottom centre of every page, counting
// from 1), in one of the four Helvetica faces of the standard fonts, referenced by name (no font
// file is embedded).
namespace vellora::engine {

enum class VerticalPlace { Bottom, Top };
enum class HorizontalPlace { Left, Centre, Right };

struct Rgb {
    double red = 0, green = 0, blue = 0;  // 0 to 1

    bool operator==(const Rgb&) const = default;
};

struct PageNumberSettings {
    double fontSize = 12;      // points, 6 to 72
    bool isBold = false;
    bool isItalic = false;
    // Points from the page's displayed bottom edge to the baseline, or with `vertical` Top from
    // its top edge to the top of the capitals.
    double bottomMargin = 20;
    std::string format = "{n}";  // "{n}" and "{total}" are replaced, see formatPageNumber
    NumeralStyle style = NumeralStyle::Arabic;
    PageNumbering numbering;
    VerticalPlace vertical = VerticalPlace::Bottom;
    HorizontalPlace horizontal = HorizontalPlace::Centre;  // left and right keep kPageNumberSideMargin
    Rgb colour;
    // Also write the document's page labels, so that viewers show the numbers the pages carry.
    bool setPageLabels = false;
};

// Points from the side of the page to a number placed left or right.
inline constexpr double kPageNumberSideMargin = 36;

inline constexpr double kMinPageNumberFontSize = 6;
inline constexpr double kMaxPageNumberFontSize = 72;
inline constexpr double kPageNumberPreviewScale = 2;

struct PageNumberOptions {
    CancelToken cancel;
    Progress progress;  // after every page
};

// "Helvetica", "Helvetica-Bold", "Helvetica-Oblique" or "Helvetica-BoldOblique".
std::string pageNumberFontName(const PageNumberSettings& settings);

// The drawn text of page `page` of `pageCount` (the formatted number and one space, "7 "), or
// nothing for a page left unnumbered.
std::optional<std::string> pageNumberText(const PageNumberSettings& settings, int page, int pageCount);

// Width in points of a page-number text at the font size, from the standard Helvetica metrics
// (the oblique faces as their upright ones; characters beyond ASCII as a digit).
double pageNumberTextWidth(const std::string& text, double fontSize, bool bold = false);

// Numbers the document's pages in place as the settings say and returns its bytes. Each number
// is in the settings' colour, placed across the page as displayed (visible box, rotation
// applied) with its baseline `bottomMargin` above the displayed bottom edge (or below the top
// edge), upright, on top of the page's content. With `setPageLabels` the document's page labels
// become the numbers (pages left unnumbered before them: lower-case roman numerals). The page's own content streams stay as they are: a stream saving the graphics state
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
