#pragma once

#include <string>
#include <string_view>

namespace vellora::bridge {

// Decodes %XX escapes; a malformed escape is kept as it stands. '+' is not a space in paths.
std::string percentDecode(std::string_view text);

}  // namespace vellora::bridge
