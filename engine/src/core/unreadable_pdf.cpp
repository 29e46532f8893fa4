/*
 * Refuses bytes that cannot be a PDF at all: empty input, or no "%PDF-" header near the start.
 */
#include "core/unreadable_pdf.hpp"

#include <algorithm>
#include <string_view>

#include "vellora/engine/core/error.hpp"

namespace vellora::engine {

void refuseNonPdf(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) throw EngineError(kEmptyFileReason);
    constexpr std::string_view header = "%PDF-";
    const auto start = bytes.begin();
    // Only the first kHeaderSearchLength bytes are searched, or all of a shorter file; a header
    // that crosses that limit is not found.
    const auto end = start + static_cast<std::ptrdiff_t>(std::min(bytes.size(), kHeaderSearchLength));
    if (std::search(start, end, header.begin(), header.end()) == end) throw EngineError(kNotAPdfReason);
}

}  // namespace vellora::engine
