#pragma once

#include <string>
#include <string_view>

namespace vellora::bridge {

// 32 bytes from the system's random source as 64 hex digits; throws when none can be read.
std::string newAccessToken();

// Compares in time that depends only on the lengths, so a guess learns nothing from timing.
bool tokensEqual(std::string_view given, std::string_view expected);

}  // namespace vellora::bridge
