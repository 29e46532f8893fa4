#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "bridge/http/router.hpp"
#include "bridge/services/scripted_platform.hpp"

namespace vellora::bridge {

// Whether the door answers the routes end-to-end tests drive it with. Only the test harness
// turns them on: they script dialogs and launches, which would let any caller widen the scope.
enum class TestRoutes { Off, On };

// How long a client may take: to send a request's head from its first byte, to go on sending a
// body (or reading an answer) after a pause, and to send nothing between requests.
struct LoopbackTimeouts {
  std::chrono::milliseconds head{5000};
  std::chrono::milliseconds stall{5000};
  std::chrono::milliseconds idle{30000};
};

// The headless door: the router over HTTP on 127.0.0.1 only. Requests are read by one thread
// that holds no worker while a client is slow or idle; a request goes to a worker only once it
// has fully arrived and passed the checks of its head (door_policy.hpp: Host, Origin,
// Sec-Fetch-Site, the `X-Vellora-Token` header, the body limit of its route). Heads are bounded
// (request_head.hpp), heads and bodies must arrive within seconds, and only a few long polls wait
// at once, so that no client can make another wait.
//
// With TestRoutes::On: `POST /__test/dialogs` queues the answers of the scripted dialogs;
// `POST /__test/launch` with {"args", "cwd"} hands the router a later start's command line, as
// the desktop program's single-instance guard does; `GET /__test/handles` counts what the engine
// holds (sessions, files, documents, proxies, images, comparisons, jobs) and the process's open
// descriptors. With TestRoutes::Off they answer 404.
class LoopbackServer {
 public:
  // Binds at once (port 0 = any free port); throws std::runtime_error when it cannot.
  LoopbackServer(Router& router, ScriptedPlatform& platform, int port, TestRoutes testRoutes = TestRoutes::Off,
                 LoopbackTimeouts timeouts = {});
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const;
  const std::string& token() const;
  // http://127.0.0.1:PORT/#token=TOKEN: the token in the fragment, which browsers never send.
  std::string url() const;

  // Serves until stop() is called (from any thread).
  void run();
  // Closes the listener and every connection and answers the router's open long polls, so that
  // run() returns once the requests being answered have ended.
  void stop();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace vellora::bridge
