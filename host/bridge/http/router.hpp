#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "assets/asset_table.hpp"
#include "bridge/services/app_dirs.hpp"
#include "bridge/http/http_message.hpp"
#include "bridge/services/platform.hpp"

namespace vellora::bridge {

struct RouterOptions {
  AppDirs dirs = AppDirs::fromEnvironment();
  // The interface files to serve; null means the interface built into the program.
  const assets::AssetTable* interfaceFiles = nullptr;
  // Longest wait of an `event/next` long-poll.
  std::chrono::milliseconds eventWait{25000};
  // Longest wait of a `GET /api/jobs/<id>?wait=` long-poll.
  std::chrono::milliseconds longestJobWait{25000};
  // Threads of the engine pool; 0 = one per core.
  unsigned engineThreads = 0;
};

// Answers every request of the page, whichever door it came through: embedded interface files,
// host services under /ipc/ and engine operations under /api/. handle() is thread-safe, is
// called on worker threads and never throws: failures become `{"error": ...}` answers.
class Router {
 public:
  explicit Router(Platform& platform, RouterOptions options = {});
  ~Router();
  Router(const Router&) = delete;
  Router& operator=(const Router&) = delete;

  Response handle(const Request& request) noexcept;

  // Queues an event for the page's `event/next` long-poll: "resized" with {"width", "height"},
  // "moved" with {"x", "y"}, in physical pixels. `payloadJson` must be JSON text.
  void emitEvent(const std::string& name, const std::string& payloadJson);

  // Documents named on a command line (the program's own, or a later start's): each file's
  // folder joins the file-system scope for the run, the paths wait for the page's
  // `launch/take`, and an "open-files" event tells a page that is already running.
  void openFiles(const std::vector<std::filesystem::path>& paths);

  // The engine's handles and live objects (EngineRoutes::handleCounts), for leak checks.
  nlohmann::json handleCounts();

  // Answers every open long poll (`event/next`, job status waits) at once, and later ones no
  // longer wait: called when a door stops, so that its threads end without sitting out a poll.
  void stopWaiting();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace vellora::bridge
