/*
 * Computes the geometry of combined sheets. It gives the grid for a layout, the number of sheets a
 * page count needs, how leftover space is spread, and each sheet's slot rectangles. spaceProblem
 * and the validate functions check the settings before calculateSheetLayouts is used. combine runs
 * validateConfiguration first, and combinePreview computes layouts only when spaceProblem finds no
 * problem.
 */
#include "vellora/engine/combine/combine_layout.hpp"

#include <algorithm>

#include "vellora/engine/core/error.hpp"

namespace vellora::engine {

namespace {

constexpr const char* kNoSpace = "Crop, padding and border settings leave no space for content";

// Every side must lie in 0..maximum inclusive.
void requireSidesWithin(const Sides& sides, double maximum, const char* message) {
    for (const double side : {sides.left, sides.right, sides.top, sides.bottom}) {
        // Written so that a NaN fails too.
        if (!(side >= 0 && side <= maximum)) throw EngineError(message);
    }
}

}  // namespace

SheetGrid gridFor(LayoutMode mode, const SheetSize& sheet) {
    if (mode == LayoutMode::FourUp) return {2, 2};
    // Two-up picks its grid from the sheet's shape; a square sheet counts as not taller and gets
    // the second grid.
    return sheet.height > sheet.width ? SheetGrid{2, 1} : SheetGrid{1, 2};
}

int sheetCount(int pageCount, LayoutMode mode) {
    const int perSheet = mode == LayoutMode::FourUp ? 4 : 2;
    // Ceiling division: 5 pages two-up gives (5 + 1) / 2 = 3 sheets. A page count of zero or less
    // gives 0.
    return pageCount <= 0 ? 0 : (pageCount + perSheet - 1) / perSheet;
}

SpacingRecord distributeSpacing(double space, int count, SpacingMode mode) {
    // No space, or space below zero, leaves every gap at zero, so slots start right at the border
    // and padding.
    if (space <= 0 || count <= 0) return {};
    switch (mode) {
        case SpacingMode::Maximize:
            // Maximize puts all space between the slots. A single slot falls through to Minimize,
            // which centres the slots by splitting the space before and after.
            if (count > 1) return {0, space / (count - 1), 0};
            [[fallthrough]];
        case SpacingMode::Minimize:
            return {space / 2, 0, space / 2};
        case SpacingMode::Evenly:
            break;
    }
    // Evenly makes count + 1 equal gaps: 90 points over 2 slots gives 30 before, between and
    // after.
    const double share = space / (count + 1);
    return {share, share, share};
}

std::vector<SheetLayout> calculateSheetLayouts(int pageCount, const SheetSize& sheet, const CombineConfig& config) {
    const SheetGrid grid = gridFor(config.layoutMode, sheet);
    // Every two-up page is turned a quarter; four-up pages stay upright.
    const bool turned = config.layoutMode == LayoutMode::TwoUp;
    const Sides& border = config.borderSize;
    const Sides& padding = config.pagePadding;
    const Sides& crop = config.pageCrop;

    const double usableWidth = sheet.width - border.left - border.right;
    const double usableHeight = sheet.height - border.top - border.bottom;
    // The crop is taken from the sheet size, which is the dominant page size, so every sheet uses
    // the same slot size and scale.
    const double croppedWidth = sheet.width - crop.left - crop.right;
    const double croppedHeight = sheet.height - crop.top - crop.bottom;
    // A turned page is as wide as the upright page is high.
    const double placedWidth = turned ? croppedHeight : croppedWidth;
    const double placedHeight = turned ? croppedWidth : croppedHeight;
    const double paddingX = padding.left + padding.right;
    const double paddingY = padding.top + padding.bottom;

    // One scale fits the placed page into a cell on both axes, and the smaller axis wins, which
    // keeps the aspect ratio. For example, a usable width of 600 over 2 columns with 20 of padding
    // leaves 280 per slot; a placed width of 396 gives 0.707.
    const double scale = std::min((usableWidth - grid.columns * paddingX) / grid.columns / placedWidth,
                                  (usableHeight - grid.rows * paddingY) / grid.rows / placedHeight);
    const double slotWidth = placedWidth * scale;
    const double slotHeight = placedHeight * scale;
    // The space that slots and padding leave on each axis becomes gaps. On the axis that did not
    // limit the scale this is the slack; on the other it is near zero.
    const SpacingRecord spacingX =
        distributeSpacing(usableWidth - grid.columns * (slotWidth + paddingX), grid.columns, config.spacingMode);
    const SpacingRecord spacingY =
        distributeSpacing(usableHeight - grid.rows * (slotHeight + paddingY), grid.rows, config.spacingMode);

    const int perSheet = grid.pagesPerSheet();
    std::vector<SheetLayout> layouts;
    const int sheets = sheetCount(pageCount, config.layoutMode);
    layouts.reserve(sheets);
    for (int sheetIndex = 0; sheetIndex < sheets; ++sheetIndex) {
        SheetLayout layout{sheetIndex, {}};
        for (int row = 0; row < grid.rows; ++row) {
            for (int column = 0; column < grid.columns; ++column) {
                // Pages fill row by row, left to right. y counts up from the bottom, so row 0 is
                // drawn highest.
                const int pageIndex = sheetIndex * perSheet + row * grid.columns + column;
                // Positions past the last page become virtual slots with source -1, so every sheet
                // has a full grid.
                const bool isVirtual = pageIndex >= pageCount;
                SheetSlot slot;
                slot.sourcePageIndex = isVirtual ? -1 : pageIndex;
                slot.isVirtual = isVirtual;
                // x is the border, the leading gap, one slot plus padding plus gap for each column
                // before this one, and then its own left padding; y works the same way upward.
                slot.targetRect = {
                    border.left + spacingX.beforeFirst + column * (slotWidth + paddingX + spacingX.between) +
                        padding.left,
                    border.bottom + spacingY.beforeFirst +
                        (grid.rows - 1 - row) * (slotHeight + paddingY + spacingY.between) + padding.bottom,
                    slotWidth, slotHeight};
                slot.rotation = turned ? 90 : 0;
                layout.sourcePages.push_back(slot);
            }
        }
        layouts.push_back(std::move(layout));
    }
    return layouts;
}

void validateCrop(const Sides& crop) {
    // Crop and padding may be 0 to 1000 points and borders 0 to 500.
    requireSidesWithin(crop, 1000, "Crop values must be between 0 and 1000 points");
}

void validatePadding(const Sides& padding) {
    requireSidesWithin(padding, 1000, "Padding values must be between 0 and 1000 points");
}

void validateBorder(const Sides& border) {
    requireSidesWithin(border, 500, "Border values must be between 0 and 500 points");
}

// Returns the message instead of throwing, so the preview can show it. It checks that the border
// leaves area, that each cell is wider and taller than its padding, and that the crop is smaller
// than the sheet. Each test is written negated, so a NaN fails it.
std::optional<std::string> spaceProblem(const CombineConfig& config, const SheetSize& sheet) {
    const SheetGrid grid = gridFor(config.layoutMode, sheet);
    const Sides& border = config.borderSize;
    const Sides& padding = config.pagePadding;
    const Sides& crop = config.pageCrop;
    const double usableWidth = sheet.width - border.left - border.right;
    const double usableHeight = sheet.height - border.top - border.bottom;
    if (!(usableWidth > 0 && usableHeight > 0)) return kNoSpace;
    if (!(usableWidth / grid.columns - (padding.left + padding.right) > 0 &&
          usableHeight / grid.rows - (padding.top + padding.bottom) > 0)) {
        return kNoSpace;
    }
    if (!(crop.left + crop.right < sheet.width && crop.top + crop.bottom < sheet.height)) return kNoSpace;
    return std::nullopt;
}

void validateConfiguration(const CombineConfig& config, const SheetSize& sheet) {
    validateCrop(config.pageCrop);
    validatePadding(config.pagePadding);
    validateBorder(config.borderSize);
    if (const auto problem = spaceProblem(config, sheet)) throw EngineError(*problem);
}

}  // namespace vellora::engine
