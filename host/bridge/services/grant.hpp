#pragma once

#include <span>
#include <string_view>

namespace vellora::bridge {

// The host operations the interface may call, as "group/operation". Fixed at build time;
// everything else is refused.
std::span<const std::string_view> grantedOperations();
bool isGranted(std::string_view operation);

}  // namespace vellora::bridge
