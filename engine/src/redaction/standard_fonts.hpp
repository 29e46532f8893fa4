#pragma once

#include <cstdint>
#include <string_view>

namespace vellora::engine::redaction {

// Metrics of a standard font that documents may use without embedding it or giving widths.
struct StandardFont {
    std::string_view name;
    const std::uint16_t* winAnsiWidths;   // 256 advance widths (1/1000 em) by code
    const std::uint16_t* standardWidths;  // the same under StandardEncoding
    int ascent;                           // 1/1000 em
    int descent;
};

// The font of that base name (without a subset prefix), or null; Symbol and ZapfDingbats are not
// known.
const StandardFont* standardFont(std::string_view baseName);

}  // namespace vellora::engine::redaction
