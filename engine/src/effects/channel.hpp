#pragma once

#include <cmath>
#include <cstdint>

namespace vellora::engine::effects_detail {

// Stores a computed channel value: rounded to the nearest integer (an exact
// half goes to the even neighbour, as the default rounding mode does) and
// clamped to 0..255.
inline std::uint8_t storeChannel(double value) {
    const double rounded = std::nearbyint(value);
    if (!(rounded > 0)) return 0;
    if (rounded > 255) return 255;
    return static_cast<std::uint8_t>(rounded);
}

}  // namespace vellora::engine::effects_detail
