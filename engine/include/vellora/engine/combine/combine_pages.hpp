#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vellora/engine/combine/combine_layout.hpp"
#include "vellora/engine/core/cancel.hpp"
#include "vellora/engine/core/document.hpp"

// 2-up and 4-up sheets: consecutive pages of one document placed as form XObjects on the sheets
// of a new document, so text and vector content stay as they are. Every page is placed as it is
// displayed (its /Rotate folded into the placement); crop sides are those of the displayed page.
// The source is never changed.
namespace vellora::engine {

struct CombineOptions {
    CancelToken cancel;
    Progress progress;  // 0 once the layout is known, then after every sheet
};

// The sheet size: the most common page size (each side rounded to 0.1 point; on a tie the size
// met first), pages being measured by their visible box as displayed (a quarter turn swaps
// width and height), since pages are placed as displayed. Fails "PDF must have at
// least 1 page", and "All pages must have the same dimensions" when a page differs from it by
// more than 5 points and more than 10 % on a side.
SheetSize getAndValidatePageDimensions(const Document& source);

// The combined document. Fails "Combine operation was cancelled" (checked before the work,
// before every sheet and before saving) and otherwise "Failed to combine pages. Please try
// again. <reason>".
std::vector<std::uint8_t> combinePDF(const Document& source, const CombineConfig& config,
                                     const CombineOptions& options = {});

// What the screen's preview draws: the layouts for the first page's displayed size (unrounded) and the
// page count, without the same-size and range checks. When the settings leave no space for
// content there are no layouts and `problem` says why.
struct CombinePreview {
    SheetSize sheet;
    SheetGrid grid;
    int sheetCount = 0;
    std::vector<SheetLayout> layouts;
    std::optional<std::string> problem;
};
CombinePreview combinePreview(const Document& source, const CombineConfig& config);

}  // namespace vellora::engine
