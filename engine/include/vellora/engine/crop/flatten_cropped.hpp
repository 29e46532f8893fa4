#pragma once

#include <cstdint>
#include <vector>

#include "vellora/engine/core/cancel.hpp"
#include "vellora/engine/crop/crop_box.hpp"
#include "vellora/engine/flatten/flatten.hpp"

namespace vellora::engine {

struct FlattenCroppedOptions {
    CropBounds cropBounds;  // the same margins on every page
    double scale = kDefaultFlattenScale;
    Progress progress;
    CancelToken cancel;
};

// Every page cut to the region inside the margins and replaced by one lossless image of that
// region at `scale` pixels per point; each new page is as large in points as the region.
// Fails "Flattening cancelled", otherwise "Failed to flatten PDF: <reason>" (margins that
// leave a page no area among the reasons).
std::vector<std::uint8_t> flattenCroppedPDF(const std::vector<std::uint8_t>& pdfBytes,
                                            const FlattenCroppedOptions& options);

}  // namespace vellora::engine
