#include "bridge/services/app_identity.hpp"

namespace vellora::bridge {

// VELLORA_VERSION is given to this file alone, so a new version rebuilds nothing else.
const std::string_view kVersion = VELLORA_VERSION;

}  // namespace vellora::bridge
