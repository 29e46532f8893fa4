/*
 * Implements the serve command: it parses the port, blocks SIGINT and SIGTERM in the calling
 * thread before any other thread starts, forwards a scripted platform's events to the router, and
 * runs the loopback server until a stop signal arrives. A watcher thread waits for those signals
 * with a 200 ms timeout and stops the server when one comes. The served flag ends the watcher's
 * loop after run() returns.
 */
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <iostream>
#include <string>
#include <thread>

#include "arguments.hpp"
#include "bridge/http/loopback_server.hpp"
#include "bridge/http/router.hpp"
#include "bridge/services/scripted_platform.hpp"
#include "commands.hpp"

namespace vellora::cli {

namespace {

constexpr const char* kUsage = R"(Usage: vellora-cli serve [--port N]

Serves the interface and the engine over HTTP on 127.0.0.1 only, for a browser on this
machine (and for end-to-end tests). The first line on standard output is the address to open:

  http://127.0.0.1:PORT/#token=TOKEN

The page keeps that per-launch token for its tab and sends it with every request; requests
without it, or from pages of other sites, are refused. Native dialogs answer "cancelled",
message boxes and opened URLs are printed to standard error, and confirmations answer yes.
Stops on Ctrl+C (SIGINT) or SIGTERM.

  --port N    the port to listen on; 0 (the default) picks a free one
)";

int portArgument(const Arguments& arguments) {
  const auto value = arguments.value("--port");
  if (!value) return 0;
  // If stoi throws, used stays 0 and port stays -1, so the check below refuses the text; "80x"
  // parses 80 with used at 2, not 3, and is refused as well.
  std::size_t used = 0;
  int port = -1;
  try {
    port = std::stoi(*value, &used);
  } catch (const std::exception&) {
  }
  if (used != value->size() || port < 0 || port > 65535) throw UsageError("--port must be a number from 0 to 65535");
  return port;
}

// Not in the usage text: only the end-to-end test harness starts the door with its test routes.
constexpr const char* kTestRoutesFlag = "--test-routes";

}  // namespace

int runServe(const CommandArgs& args) {
  // Only --port takes a value; this command offers no password options.
  const Arguments arguments(args, {"--port"}, {"--help", "-h", kTestRoutesFlag});
  if (arguments.flag("--help") || arguments.flag("-h")) {
    std::cout << kUsage;
    return 0;
  }
  if (!arguments.positional().empty()) throw UsageError("serve takes no file arguments");
  const int port = portArgument(arguments);

  // Signals are taken by one thread with sigwait; every other thread, including the server's,
  // inherits the blocked mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  bridge::ScriptedPlatform platform;
  bridge::Router router(platform);
  // Events raised by the platform are handed to the router's emitEvent.
  platform.setEventSink([&router](const std::string& name, const std::string& payload) {
    router.emitEvent(name, payload);
  });
  bridge::LoopbackServer server(router, platform, port,
                               arguments.flag(kTestRoutesFlag) ? bridge::TestRoutes::On : bridge::TestRoutes::Off);
  std::cout << server.url() << std::endl;  // flushed: callers wait for this line

  std::atomic<bool> served{false};
  std::thread signalWatcher([&] {
    // The timeout lets the loop check served regularly instead of blocking forever.
    const timespec poll{0, 200'000'000};
    while (!served) {
      // sigtimedwait returns the signal's number, which is positive, when SIGINT or SIGTERM is
      // pending, and -1 when the timeout expires.
      if (sigtimedwait(&stopSignals, nullptr, &poll) > 0) {
        server.stop();
        return;
      }
    }
  });
  server.run();
  // Set after run() returns, so if no signal stopped the server the watcher exits at its next
  // timeout and join can finish.
  served = true;
  signalWatcher.join();
  return 0;
}

}  // namespace vellora::cli
