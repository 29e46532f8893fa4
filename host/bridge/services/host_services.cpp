/*
 * Routes an operation name to the handler of its group, passing the request along.
 */
#include "bridge/services/host_services.hpp"

#include <string>

#include "bridge/http/http_error.hpp"

namespace vellora::bridge {

// Holds references only, so every service passed in must outlive this object.
HostServices::HostServices(Platform& platform, FileSystemScope& scope, StoreRegistry& stores, EventQueue& events,
                           LaunchFiles& launchFiles, std::chrono::milliseconds eventWait)
    : platform_(platform),
      scope_(scope),
      stores_(stores),
      events_(events),
      launchFiles_(launchFiles),
      eventWait_(eventWait) {}

// Splits at the first slash: "fs/read_file" gives group "fs" and name "read_file", while "a/b/c"
// gives name "b/c". Without a slash the whole string is the group and the name is empty, which
// every group handler rejects.
Response HostServices::handle(std::string_view operation, const Request& request) {
  const auto slash = operation.find('/');
  const auto group = operation.substr(0, slash);
  const auto name = slash == std::string_view::npos ? std::string_view() : operation.substr(slash + 1);
  if (group == "app") return app(name);
  if (group == "dialog") return dialog(name, request);
  if (group == "fs") return fileSystem(name, request);
  if (group == "store") return store(name, request);
  if (group == "opener") return opener(name, request);
  if (group == "window") return window(name, request);
  if (group == "event") return event(name, request);
  if (group == "launch") return launch(name);
  throw notFound("Unknown operation: " + std::string(operation));
}

}  // namespace vellora::bridge
