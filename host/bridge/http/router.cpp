/*
 * Sends each request to one of three handlers by path prefix and turns every exception into an
 * error answer. Router keeps its services in a State behind a pointer. State members are built in
 * declaration order, and host and engine are given the scope, stores, event queue and launch files
 * declared before them. openFiles and emitEvent push onto the same event queue that the long-polls
 * read.
 */
#include "bridge/http/router.hpp"

#include <thread>

#include <nlohmann/json.hpp>

#include "bridge/http/embedded_files.hpp"
#include "bridge/api/engine_routes.hpp"
#include "bridge/services/event_queue.hpp"
#include "bridge/services/file_system_scope.hpp"
#include "bridge/services/grant.hpp"
#include "bridge/services/host_services.hpp"
#include "bridge/http/http_error.hpp"
#include "bridge/services/key_value_store.hpp"
#include "bridge/services/launch_files.hpp"

namespace vellora::bridge {

namespace {

constexpr std::string_view kHostPrefix = "/ipc/";
constexpr std::string_view kEnginePrefix = "/api/";

}  // namespace

struct Router::State {
  State(Platform& platform, RouterOptions options)
      : interfaceFiles(options.interfaceFiles != nullptr ? *options.interfaceFiles : assets::embeddedInterface()),
        stores(options.dirs.data),
        host(platform, scope, stores, events, launchFiles, options.eventWait),
        engine(scope, options.longestJobWait,
               options.engineThreads != 0 ? options.engineThreads : std::thread::hardware_concurrency()) {
    // All six per-user folders join the file-system scope before any request is routed.
    for (const auto* folder : {&options.dirs.home, &options.dirs.temp, &options.dirs.data, &options.dirs.config,
                               &options.dirs.cache, &options.dirs.log}) {
      scope.allowTree(*folder);
    }
  }

  Response route(const Request& request) {
    const std::string_view path = request.path;
    if (path.starts_with(kHostPrefix)) {
      const auto operation = path.substr(kHostPrefix.size());
      // The grant is checked before the method, so a refused operation gives 403 whatever the
      // method. A granted one called without POST gives 404.
      if (!isGranted(operation)) throw forbidden("Operation not allowed: " + std::string(operation));
      if (request.method != "POST") throw notFound("Host operations are called with POST");
      return host.handle(operation, request);
    }
    // Every method under /api/ goes to the engine.
    if (path.starts_with(kEnginePrefix)) return engine.handle(request);
    // Any other path is answered from the interface files, and only for GET and HEAD.
    if (request.method == "GET" || request.method == "HEAD") return serveEmbeddedFile(interfaceFiles, path);
    throw notFound("Unknown route: " + std::string(path));
  }

  // Keep this order: host and engine are built from the members above them.
  const assets::AssetTable& interfaceFiles;
  FileSystemScope scope;
  StoreRegistry stores;
  EventQueue events;
  LaunchFiles launchFiles;
  HostServices host;
  EngineRoutes engine;
};

Router::Router(Platform& platform, RouterOptions options)
    : state_(std::make_unique<State>(platform, std::move(options))) {}

// Wakes waiting pollers before State and its queue are destroyed.
Router::~Router() { stopWaiting(); }

void Router::stopWaiting() {
  state_->events.shutdown();
  state_->engine.stopWaiting();
}

Response Router::handle(const Request& request) noexcept {
  try {
    return state_->route(request);
  } catch (const HttpError& e) {
    return Response::error(e.status(), e.what());
  } catch (const nlohmann::json::exception& e) {
    // nlohmann::json::exception derives from std::exception, so it must be caught before the next
    // clause to keep its 400.
    return Response::error(400, e.what());
  } catch (const std::exception& e) {
    return Response::error(422, e.what());
  } catch (...) {
    return Response::error(500, "Unknown error");
  }
}

nlohmann::json Router::handleCounts() { return state_->engine.handleCounts(); }

void Router::openFiles(const std::vector<std::filesystem::path>& paths) {
  // An empty list adds nothing and sends no event.
  if (paths.empty()) return;
  std::vector<std::filesystem::path> opened;
  for (const auto& path : paths) {
    try {
      const auto canonical = canonicalise(path);
      // The canonical file's parent folder becomes reachable for the rest of the run.
      state_->scope.allowTree(canonical.parent_path());
      opened.push_back(canonical);
    } catch (const std::filesystem::filesystem_error&) {
      // Still handed to the page, which then says that the file cannot be read; its folder
      // joins nothing.
      opened.push_back(path);
    }
  }
  state_->launchFiles.add(opened);
  state_->events.push("open-files", nlohmann::json::object());
}

void Router::emitEvent(const std::string& name, const std::string& payloadJson) {
  // Parsing with exceptions off marks bad text as discarded, and the event then carries null
  // instead of failing.
  auto payload = nlohmann::json::parse(payloadJson, nullptr, false);
  state_->events.push(name, payload.is_discarded() ? nlohmann::json(nullptr) : std::move(payload));
}

}  // namespace vellora::bridge
