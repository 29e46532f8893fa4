#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace vellora::engine {

// Margins in points, measured on the page as displayed (after its rotation).
struct CropBounds {
    double left = 20;
    double top = 20;
    double right = 20;
    double bottom = 20;
};

// A rectangle in unrotated page space, measured from the bottom-left corner of the box the
// margins were set on (the page's visible box).
struct CropBox {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    bool hasArea() const { return width > 0 && height > 0; }
};

// Turns displayed-page margins into the unrotated crop box of a page whose visible box is
// width x height (unrotated). Any rotation other than 90, 180 or 270 (after reduction to
// 0..359) counts as 0. The result may have no area when the margins are too large.
CropBox computeCropBox(const CropBounds& margins, double width, double height, int rotation);

// Margins for a 0-based page index; no value leaves that page as it is.
using PageMargins = std::function<std::optional<CropBounds>(int pageIndex)>;

PageMargins sameMarginsForEveryPage(const CropBounds& margins);

// The crop tool's settings as a processing configuration carries them. An absent field
// is absent here too: the batch mapping falls back to the base margins only when they exist.
struct CropSettings {
    std::string mode = "all";  // "all", "odd-even" or "individual"
    std::optional<CropBounds> base;
    std::optional<CropBounds> odd;
    std::optional<CropBounds> even;
    std::map<int, CropBounds> individual;  // by 0-based page index

    // "all": base; "odd-even": even (page number i + 1 even) or odd, each falling back to
    // base; "individual": the page's entry, else base; any other mode: base.
    std::optional<CropBounds> boundsForPage(int pageIndex) const;
};

}  // namespace vellora::engine
