#pragma once

#include <string_view>

namespace vellora::bridge {

inline constexpr std::string_view kProductName = "Vellora";
// The project's version, set once in the top-level CMakeLists.txt (app_version.cpp).
extern const std::string_view kVersion;
inline constexpr std::string_view kIdentifier = "com.vellora.app";

}  // namespace vellora::bridge
