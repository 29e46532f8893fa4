#pragma once

#include <string_view>

namespace vellora::bridge {

inline constexpr std::string_view kProductName = "Vellora";
inline constexpr std::string_view kVersion = "1.6.0";
inline constexpr std::string_view kIdentifier = "com.vellora.app";

}  // namespace vellora::bridge
