#pragma once

#include <string>

#include "vellora/engine/combine/combine_layout.hpp"

// Content-stream text of a sheet: placed pages and decorations.
namespace vellora::engine {

// The form's box (its own coordinates) as the form's /BBox gives it, and the turn a viewer gives
// the page (0, 90, 180 or 270, clockwise), so that the page is placed as it is displayed.
struct FormBox {
    double llx = 0;
    double lly = 0;
    double width = 0;
    double height = 0;
    int rotation = 0;
};

// Draws form `name` in its slot at one uniform scale fitted to the page's displayed size, the
// displayed page's lower-left corner anchored: upright at the slot's lower-left corner (slot
// rotation 0), or turned a quarter turn clockwise about the slot's upper-left corner (slot
// rotation 90), the displayed page's bottom edge running down the slot's left side.
std::string placeForm(const std::string& name, const FormBox& form, const SheetSlot& slot);

// Grey outlines around the non-virtual slots and dashed separators between neighbouring
// non-virtual slots, as the decorations ask; empty when they ask for nothing.
std::string drawDecorations(const SheetLayout& layout, const SheetGrid& grid, const SheetSize& sheet,
                            const CombineDecorations& decorations);

}  // namespace vellora::engine
