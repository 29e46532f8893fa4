#pragma once

#include <string>

#include "vellora/engine/combine/combine_layout.hpp"

// Content-stream text of a sheet: placed pages and decorations.
namespace vellora::engine {

// The form's box (its own coordinates) as the form's /BBox gives it.
struct FormBox {
    double llx = 0;
    double lly = 0;
    double width = 0;
    double height = 0;
};

// Draws form `name` in its slot at one uniform scale, lower-left corner anchored: upright at the
// slot's lower-left corner (rotation 0), or turned a quarter turn clockwise about the slot's
// upper-left corner (rotation 90), the form's bottom edge running down the slot's left side.
std::string placeForm(const std::string& name, const FormBox& form, const SheetSlot& slot);

// Grey outlines around the non-virtual slots and dashed separators between neighbouring
// non-virtual slots, as the decorations ask; empty when they ask for nothing.
std::string drawDecorations(const SheetLayout& layout, const SheetGrid& grid, const SheetSize& sheet,
                            const CombineDecorations& decorations);

}  // namespace vellora::engine
