#pragma once

#include <optional>

#include "bridge/http/http_message.hpp"
#include "bridge/http/router.hpp"
#include "bridge/services/scripted_platform.hpp"

namespace vellora::bridge {

// The routes end-to-end tests drive the headless door with (see LoopbackServer); nullopt for
// any other request.
std::optional<Response> answerTestRoute(const Request& request, Router& router, ScriptedPlatform& platform);

}  // namespace vellora::bridge
