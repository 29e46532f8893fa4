#include "combine/sheet_drawing.hpp"

#include <algorithm>

#include "core/pdf_writing.hpp"

namespace vellora::engine {

namespace {

constexpr const char* kDecorationColour = "0.6 0.6 0.6 RG";
constexpr const char* kLineWidth = "0.5 w";
constexpr const char* kSeparatorDash = "[3 3] 0 d";

std::string matrix(double a, double b, double c, double d, double e, double f) {
    return numberText(a) + " " + numberText(b) + " " + numberText(c) + " " + numberText(d) + " " + numberText(e) +
           " " + numberText(f) + " cm";
}

std::string line(double x1, double y1, double x2, double y2) {
    return numberText(x1) + " " + numberText(y1) + " m " + numberText(x2) + " " + numberText(y2) + " l S\n";
}

}  // namespace

std::string placeForm(const std::string& name, const FormBox& form, const SheetSlot& slot) {
    const SlotRect& rect = slot.targetRect;
    std::string placement;
    if (slot.rotation == 90) {
        const double scale = std::min(rect.width / form.height, rect.height / form.width);
        // (u, v) in the form goes to (x + s (v - lly), y + Sh - s (u - llx)).
        placement = matrix(0, -scale, scale, 0, rect.x - scale * form.lly, rect.y + rect.height + scale * form.llx);
    } else {
        const double scale = std::min(rect.width / form.width, rect.height / form.height);
        placement = matrix(scale, 0, 0, scale, rect.x - scale * form.llx, rect.y - scale * form.lly);
    }
    return "q " + placement + " /" + name + " Do Q\n";
}

std::string drawDecorations(const SheetLayout& layout, const SheetGrid& grid, const SheetSize& sheet,
                            const CombineDecorations& decorations) {
    const auto& slots = layout.sourcePages;
    std::string content;
    if (decorations.drawPageOutline) {
        content += std::string("q ") + kDecorationColour + " " + kLineWidth + "\n";
        for (const SheetSlot& slot : slots) {
            if (slot.isVirtual) continue;
            const SlotRect& r = slot.targetRect;
            content += numberText(r.x) + " " + numberText(r.y) + " " + numberText(r.width) + " " +
                       numberText(r.height) + " re S\n";
        }
        content += "Q\n";
    }
    if (decorations.drawSeparators) {
        std::string lines;
        for (int column = 1; column < grid.columns; ++column) {
            const SheetSlot& left = slots[column - 1];
            const SheetSlot& right = slots[column];
            if (left.isVirtual || right.isVirtual) continue;
            const double x = (left.targetRect.x + left.targetRect.width + right.targetRect.x) / 2;
            lines += line(x, 0, x, sheet.height);
        }
        for (int row = 1; row < grid.rows; ++row) {
            const SheetSlot& upper = slots[(row - 1) * grid.columns];
            const SheetSlot& lower = slots[row * grid.columns];
            if (upper.isVirtual || lower.isVirtual) continue;
            const double y = (upper.targetRect.y + lower.targetRect.y + lower.targetRect.height) / 2;
            lines += line(0, y, sheet.width, y);
        }
        if (!lines.empty()) {
            content += std::string("q ") + kDecorationColour + " " + kLineWidth + " " + kSeparatorDash + "\n" + lines + "Q\n";
        }
    }
    return content;
}

}  // namespace vellora::engine
