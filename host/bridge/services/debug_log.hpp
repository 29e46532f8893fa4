#pragma once

#include <string>

namespace vellora::bridge {

// Writes one line to standard error when the environment variable VELLORA_DEBUG is set
// (to anything but "" or "0"); silent otherwise.
void debugLog(const std::string& line);

}  // namespace vellora::bridge
