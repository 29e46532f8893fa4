#pragma once

#include <string_view>

namespace vellora::bridge {

// Only mail, telephone and web addresses may be handed to the system opener; anything else
// (file:, javascript:, custom schemes) could start local programs or open local files.
bool isOpenableUrl(std::string_view url);

}  // namespace vellora::bridge
