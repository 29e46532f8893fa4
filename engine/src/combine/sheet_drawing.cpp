/*
 * Produces PDF content-stream text for one combined sheet. placeForm builds a single cm matrix
 * from two steps: it turns the form's own coordinates into their displayed orientation, then fits
 * the result into the slot's rectangle. It paints the form between q and Q. drawDecorations
 * strokes slot outlines and dashed separators from the same slot rectangles, each group in its own
 * q/Q pair.
 */
#include "combine/sheet_drawing.hpp"

#include <algorithm>

#include "core/pdf_writing.hpp"

namespace vellora::engine {

namespace {

// RG sets the stroke colour, w sets the line width, and d sets a dash of 3 on, 3 off.
constexpr const char* kDecorationColour = "0.6 0.6 0.6 RG";
constexpr const char* kLineWidth = "0.5 w";
constexpr const char* kSeparatorDash = "[3 3] 0 d";

// Maps (u, v) to (a u + c v + e, b u + d v + f), as a content stream's cm does.
struct Matrix {
    double a, b, c, d, e, f;
};

// `first`, then `second`.
Matrix followedBy(const Matrix& first, const Matrix& second) {
    // Row-vector product: a point goes through first, then through second. Example: first moves by
    // e = 10 and second scales by 2, so the new e is 10 × 2 = 20.
    return {first.a * second.a + first.b * second.c,
            first.a * second.b + first.b * second.d,
            first.c * second.a + first.d * second.c,
            first.c * second.b + first.d * second.d,
            first.e * second.a + first.f * second.c + second.e,
            first.e * second.b + first.f * second.d + second.f};
}

std::string matrixText(const Matrix& m) {
    return numberText(m.a) + " " + numberText(m.b) + " " + numberText(m.c) + " " + numberText(m.d) + " " +
           numberText(m.e) + " " + numberText(m.f) + " cm";
}

// From the form's own coordinates to the page as displayed, its lower-left corner at the origin.
Matrix displayedFrame(const FormBox& form) {
    const double right = form.llx + form.width;
    const double top = form.lly + form.height;
    // Example for 90 with llx = lly = 0, width 100 and height 200: (100, 0) goes to (0, 0) and (0,
    // 200) goes to (200, 100). Any other rotation value is drawn upright.
    switch (form.rotation) {
        case 90:  // the left edge turns to the top
            return {0, -1, 1, 0, -form.lly, right};
        case 180:
            return {-1, 0, 0, -1, right, top};
        case 270:  // the left edge turns to the bottom
            return {0, 1, -1, 0, top, -form.llx};
        default:
            return {1, 0, 0, 1, -form.llx, -form.lly};
    }
}

std::string line(double x1, double y1, double x2, double y2) {
    return numberText(x1) + " " + numberText(y1) + " m " + numberText(x2) + " " + numberText(y2) + " l S\n";
}

}  // namespace

std::string placeForm(const std::string& name, const FormBox& form, const SheetSlot& slot) {
    const SlotRect& rect = slot.targetRect;
    const bool sideways = form.rotation == 90 || form.rotation == 270;
    const double shownWidth = sideways ? form.height : form.width;
    const double shownHeight = sideways ? form.width : form.height;
    Matrix intoSlot{};
    if (slot.rotation == 90) {
        // Example: a slot of 300 × 200 and a displayed page of 100 × 150 give scale min(300/150,
        // 200/100) = 2.
        const double scale = std::min(rect.width / shownHeight, rect.height / shownWidth);
        // (x, y) of the displayed page goes to (x0 + s y, y0 + Sh - s x).
        intoSlot = {0, -scale, scale, 0, rect.x, rect.y + rect.height};
    } else {
        // Example: a slot of 200 × 300 and a displayed page of 100 × 200 give scale min(2, 1.5) =
        // 1.5. The spare 50 of width stays on the right, since nothing centres the page.
        const double scale = std::min(rect.width / shownWidth, rect.height / shownHeight);
        intoSlot = {scale, 0, 0, scale, rect.x, rect.y};
    }
    // The displayed frame must come first, so the slot's scale applies to coordinates that are
    // already turned and moved to the origin.
    return "q " + matrixText(followedBy(displayedFrame(form), intoSlot)) + " /" + name + " Do Q\n";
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
        // Slots are read row-major, so first-row slots alone decide column separators and
        // first-column slots alone decide row separators. Each line spans the whole sheet.
        // Example: left x 10, width 100 and right x 120 give x = (110 + 120) / 2 = 115.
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
            // Midpoint between the upper slot's bottom edge and the lower slot's top edge, so the
            // upper slot has the larger y.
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
