#pragma once

#include <optional>
#include <string>
#include <vector>

#include "vellora/engine/combine/combine_config.hpp"

// Where every page of a document goes on the sheets of its 2-up or 4-up version. The same
// arithmetic serves the output and the screen's preview (through the bridge), so the two agree.
namespace vellora::engine {

struct SheetSize {
    double width = 0;
    double height = 0;
    int rotation = 0;  // the first page's rotation attribute; carried, not used by the layout
};

// Sheet points, origin at the sheet's lower-left corner, y upwards.
struct SlotRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

struct SheetSlot {
    int sourcePageIndex = -1;  // 0-based; -1 for a virtual slot
    bool isVirtual = false;    // the sheet has more slots than pages remain
    SlotRect targetRect;
    int rotation = 0;  // 90 in 2-up (the page turned a quarter turn clockwise), 0 in 4-up
};

struct SheetLayout {
    int combinedPageIndex = 0;
    std::vector<SheetSlot> sourcePages;  // reading order: rows from the top, left to right
};

struct SpacingRecord {
    double beforeFirst = 0;
    double between = 0;
    double afterLast = 0;
};

struct SheetGrid {
    int rows = 0;
    int columns = 0;
    int pagesPerSheet() const { return rows * columns; }
};

// 4-up: 2 x 2. 2-up: 2 rows x 1 column on a portrait sheet, 1 row x 2 columns otherwise.
SheetGrid gridFor(LayoutMode mode, const SheetSize& sheet);

int sheetCount(int pageCount, LayoutMode mode);

// Leftover space shared among `count` cells.
SpacingRecord distributeSpacing(double space, int count, SpacingMode mode);

// Every sheet's slots for `pageCount` pages. Meaningful only for a configuration that
// leaves room for content (spaceProblem gives nothing).
std::vector<SheetLayout> calculateSheetLayouts(int pageCount, const SheetSize& sheet, const CombineConfig& config);

// Each fails with its range message.
void validateCrop(const Sides& crop);        // 0 to 1000
void validatePadding(const Sides& padding);  // 0 to 1000
void validateBorder(const Sides& border);    // 0 to 500

// "Crop, padding and border settings leave no space for content" when the borders, the
// paddings or the crop leave no width or height; nothing otherwise.
std::optional<std::string> spaceProblem(const CombineConfig& config, const SheetSize& sheet);

// The three range checks, then the space check; fails on the first rule broken.
void validateConfiguration(const CombineConfig& config, const SheetSize& sheet);

}  // namespace vellora::engine
