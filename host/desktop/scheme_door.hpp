#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "bridge/http/http_message.hpp"
#include "worker_pool.hpp"

namespace vellora::desktop {

// The web view's door to the router: every vellora:// request of the page is copied into a
// bridge::Request on the main thread, answered by `handler` on a worker thread, and the
// answer is handed back to WebKit on the main thread. The main thread never waits for it.
class SchemeDoor {
 public:
  using Handler = std::function<bridge::Response(const bridge::Request&)>;

  // Registers the scheme on `context` (secure and CORS-enabled, so that fetch() with bodies
  // works from the page). With `logRequests`, each answer is logged to standard error.
  SchemeDoor(WebKitWebContext* context, Handler handler, WorkerPool& workers, bool logRequests);
  SchemeDoor(const SchemeDoor&) = delete;
  SchemeDoor& operator=(const SchemeDoor&) = delete;

  // Asks the host's opener for the URL as the page's link script does, on a worker thread, so
  // that the grant and the opener scope apply to the window's own requests too. A refusal or
  // failure is written to standard error.
  void openUrl(const std::string& url) const;

 private:
  struct Exchange;
  static void onRequest(WebKitURISchemeRequest* request, gpointer self);
  bridge::Response answer(const bridge::Request& request) const;
  void dispatch(Exchange* exchange);
  static void readBody(Exchange* exchange);
  static void finish(Exchange* exchange);

  Handler handler_;
  WorkerPool& workers_;
  bool logRequests_;
};

}  // namespace vellora::desktop
