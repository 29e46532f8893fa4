#pragma once

#include <string_view>

namespace vellora::bridge {

inline constexpr std::string_view kProductName = "Vellora";
// The project's version, set once in the top-level CMakeLists.txt.
inline constexpr std::string_view kVersion = VELLORA_VERSION;
inline constexpr std::string_view kIdentifier = "com.vellora.app";

}  // namespace vellora::bridge
