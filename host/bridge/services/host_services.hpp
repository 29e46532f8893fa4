/*
 * Declares the handler for granted host operations: one public entry that picks the group, and one
 * private method per group over shared services.
 */
#pragma once

#include <chrono>
#include <string_view>

#include "bridge/services/event_queue.hpp"
#include "bridge/services/file_system_scope.hpp"
#include "bridge/http/http_message.hpp"
#include "bridge/services/key_value_store.hpp"
#include "bridge/services/launch_files.hpp"
#include "bridge/services/platform.hpp"

namespace vellora::bridge {

// The host services behind `/ipc/<group>/<operation>`. The operation has passed the grant;
// each group lives in its own ipc_<group>.cpp.
class HostServices {
 public:
  HostServices(Platform& platform, FileSystemScope& scope, StoreRegistry& stores, EventQueue& events,
               LaunchFiles& launchFiles, std::chrono::milliseconds eventWait);

  // Throws a not-found error for an unknown group or operation.
  Response handle(std::string_view operation, const Request& request);

 private:
  Response app(std::string_view name);
  Response dialog(std::string_view name, const Request& request);
  Response fileSystem(std::string_view name, const Request& request);
  Response store(std::string_view name, const Request& request);
  Response opener(std::string_view name, const Request& request);
  Response window(std::string_view name, const Request& request);
  Response event(std::string_view name, const Request& request);
  Response launch(std::string_view name);

  // Services held by reference; whoever builds this object keeps them alive.
  Platform& platform_;
  FileSystemScope& scope_;
  StoreRegistry& stores_;
  EventQueue& events_;
  LaunchFiles& launchFiles_;
  // The longest event/next waits for new events, used only when the request allows waiting.
  std::chrono::milliseconds eventWait_;
};

}  // namespace vellora::bridge
