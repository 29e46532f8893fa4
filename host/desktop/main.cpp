// The desktop program: one window whose web view shows the embedded interface and talks to
// the router through the vellora:// scheme.
#include <glib-unix.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <vector>

#include "bridge/services/app_identity.hpp"
#include "bridge/http/router.hpp"
#include "bridge/services/launch_files.hpp"
#include "gtk_platform.hpp"
#include "large_stack_thread.hpp"
#include "main_thread.hpp"
#include "main_window.hpp"
#include "scheme_door.hpp"
#include "single_instance.hpp"
#include "startup_log.hpp"
#include "worker_pool.hpp"

namespace {

using namespace vellora;
using namespace vellora::desktop;

constexpr std::size_t kContextStackBytes = 8 << 20;
// Router requests can wait for the user (dialogs) or for events (long-polls); see WorkerPool.
constexpr std::size_t kRouterThreads = 8;
// How long a closing program waits for requests still in progress. An event long-poll is
// always in progress and only ends by itself after many seconds.
constexpr std::chrono::milliseconds kShutdownPatience{500};

bool envFlag(const char* name) {
  const char* value = std::getenv(name);
  return value && std::string(value) == "1";
}

// SIGINT and SIGTERM close the window like the user would, so the program ends normally.
void closeWindowOnSignals(GtkWindow* window) {
  for (const int signal : {SIGINT, SIGTERM}) {
    g_unix_signal_add(signal, [](gpointer data) -> gboolean {
      gtk_widget_destroy(GTK_WIDGET(data));
      return G_SOURCE_REMOVE;
    }, window);
  }
}

// The documents a start names (`vellora FILE...`, as a file manager starts it).
std::vector<std::filesystem::path> documentsOf(const LaunchRequest& launch) {
  if (launch.args.empty()) return {};
  return bridge::launchFilePaths({launch.args.begin() + 1, launch.args.end()}, launch.workingDirectory);
}

int runApplication(int argc, char** argv, GtkPlatform& platform, bridge::Router& router,
                   MainThreadDispatcher& mainThread) {
  // The single-instance guard starts last among the host services, before any window. A later
  // start's documents open in this window, which comes to the front for them.
  const LaunchRequest self{{argv, argv + argc}, std::filesystem::current_path().string()};
  auto guard = SingleInstanceGuard::claim(std::string(bridge::kIdentifier), self,
                                          [&router, &platform](const LaunchRequest& other) {
    reportSecondLaunch(std::cout, other);
    const auto documents = documentsOf(other);
    if (documents.empty()) return;
    router.openFiles(documents);
    try {
      platform.present();
    } catch (const std::exception&) {
      // The window is closing; there is nothing left to bring forward.
    }
  });
  if (!guard) return EXIT_SUCCESS;
  router.openFiles(documentsOf(self));
  startup_log::step("single-instance guard claimed");

  // The window's class and application id name the program as its desktop entry does, so that
  // desktops match the window to the entry and show the installed icon for it.
  g_set_prgname(bridge::kIdentifier.data());
  if (!gtk_init_check(&argc, &argv)) {
    throw std::runtime_error(
        "cannot open a display (neither DISPLAY nor WAYLAND_DISPLAY reaches a running display "
        "server); without a display, run `vellora-cli serve` and use a browser instead");
  }

  startup_log::step("display opened");
  gtk_window_set_default_icon_name(bridge::kIdentifier.data());

  const bool logRequests = envFlag("VELLORA_LOG_REQUESTS");
  const bridge::AppDirs dirs = bridge::AppDirs::fromEnvironment();
  const WebViewOptions options{dirs.data / "webview", dirs.cache / "webview",
                               envFlag("VELLORA_DEVTOOLS"), logRequests};
  WorkerPool workers(kRouterThreads);
  WebKitWebContext* context = createWebContext(options);
  const SchemeDoor door(context, [&router](const bridge::Request& request) { return router.handle(request); },
                        workers, logRequests);
  const MainWindow window(context, options, [&door](const std::string& url) { door.openUrl(url); });
  platform.attachWindow(window.window(), [&router](const std::string& name, const std::string& payload) {
    router.emitEvent(name, payload);
  });
  g_signal_connect(window.window(), "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  g_signal_connect_swapped(window.window(), "destroy",
                           G_CALLBACK(+[](GtkPlatform* attached) { attached->detachWindow(); }), &platform);
  closeWindowOnSignals(window.window());
  window.show();
  startup_log::step("window shown");
  gtk_main();

  mainThread.close();
  g_object_unref(context);
  if (!workers.waitIdle(kShutdownPatience)) {
    // A request still waits (an event long-poll); it must not keep a closed program alive,
    // and the door and router it uses must not be destroyed under it. Files are written to a
    // temporary name and renamed, so ending a write here leaves the target intact.
    guard.reset();
    std::cout.flush();
    std::fflush(nullptr);
    std::_Exit(EXIT_SUCCESS);
  }
  return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
  // Host services, in order: file system, native dialogs, key-value store, opener (with the
  // external-link script, injected by MainWindow) and the single-instance guard. The file
  // system and the key-value store live in the router; dialogs, opener and window geometry
  // are the GTK platform; the guard starts when the application runs.
  startup_log::enableFromEnvironment();
  startup_log::step("main entered");
  MainThreadDispatcher mainThread;
  GtkPlatform platform(mainThread);

  // The application context (configuration, embedded files, grant and scopes: the router)
  // is built on a thread of its own with a large stack.
  std::unique_ptr<bridge::Router> router;
  try {
    const bool ran = runOnThreadWithStack(kContextStackBytes, [&] {
      router = std::make_unique<bridge::Router>(platform, bridge::RouterOptions{});
    });
    if (!ran) {
      std::fputs("unable to create thread with 8MiB stack\n", stderr);
      return EXIT_FAILURE;
    }
    startup_log::step("application context built");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "vellora: the generated application context failed during creation: %s\n",
                 error.what());
    return 101;
  }

  try {
    return runApplication(argc, argv, platform, *router, mainThread);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "vellora: the application failed to run: %s\n", error.what());
    return EXIT_FAILURE;
  }
}
