#pragma once

#include <memory>
#include <string>

#include "bridge/http/router.hpp"
#include "bridge/services/scripted_platform.hpp"

namespace vellora::bridge {

// The headless door: the router over HTTP on 127.0.0.1 only. Every request must carry the
// per-launch token (cookie `vellora_token`, set when a page is loaded with `?token=`, or header
// `X-Vellora-Token`) and a Host header naming 127.0.0.1 or localhost with the bound port
// (against DNS rebinding); otherwise 403. No CORS headers. `POST /__test/dialogs` queues the
// answers of the scripted dialogs; `POST /__test/launch` with {"args", "cwd"} hands the router
// a later start's command line, as the desktop program's single-instance guard does;
// `GET /__test/handles` counts what the engine holds (sessions, files, documents, proxies, images,
// comparisons, jobs) and the process's open descriptors.
class LoopbackServer {
 public:
  // Binds at once (port 0 = any free port); throws std::runtime_error when it cannot.
  LoopbackServer(Router& router, ScriptedPlatform& platform, int port);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const;
  const std::string& token() const;
  // http://127.0.0.1:PORT/?token=TOKEN
  std::string url() const;

  // Serves until stop() is called (from any thread).
  void run();
  // Closes the listener, answers the router's open long polls and drops the connections kept
  // alive, so that run() returns at once.
  void stop();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace vellora::bridge
