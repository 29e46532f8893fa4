#pragma once

#include <cstdint>
#include <vector>

#include "vellora/engine/crop/crop_pdf.hpp"

namespace vellora::engine {

// What to do with a page whose margins leave no area.
enum class InvalidMargins { LeaveUncropped, Fail };

// Every page copied into a new document with its crop box set; failures unwrapped
// ("Invalid crop bounds for page <n>: ...", "Crop operation was cancelled").
std::vector<std::uint8_t> copyCropped(const Document& document, const PageMargins& margins, InvalidMargins invalid,
                                      const CropOptions& options);

}  // namespace vellora::engine
