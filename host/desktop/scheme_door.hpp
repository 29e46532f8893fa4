#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>

#include "bridge/http/http_message.hpp"
#include "worker_pool.hpp"

namespace vellora::desktop {

// The web view's door to the router: every vellora:// request of the page is copied into a
// bridge::Request on the main thread, answered by `handler` on a worker thread, and the
// answer is handed back to WebKit on the main thread. The main thread never waits for it.
// Once the door is destroyed, requests still on their way (a body being read, an answer
// queued for the main thread) end with an error instead of reaching the handler.
class SchemeDoor {
 public:
  using Handler = std::function<bridge::Response(const bridge::Request&)>;

  // Registers the scheme on `context` (secure and CORS-enabled, so that fetch() with bodies
  // works from the page). With `logRequests`, each answer is logged to standard error.
  SchemeDoor(WebKitWebContext* context, Handler handler, WorkerPool& workers, bool logRequests);
  ~SchemeDoor();
  SchemeDoor(const SchemeDoor&) = delete;
  SchemeDoor& operator=(const SchemeDoor&) = delete;

  // Asks the host's opener for the URL as the page's link script does, on a worker thread, so
  // that the grant and the opener scope apply to the window's own requests too. A refusal or
  // failure is written to standard error.
  void openUrl(const std::string& url) const;

 private:
  // What requests in flight need of the door; they share it, so it outlives the door
  // until the last of them has ended.
  struct State;
  struct Exchange;
  static void onRequest(WebKitURISchemeRequest* request, gpointer state);
  static void dispatch(Exchange* exchange);
  static void readBody(Exchange* exchange);
  static void finish(Exchange* exchange);

  std::shared_ptr<State> state_;
};

}  // namespace vellora::desktop
