#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <string>

#include "vellora/engine/core/cancel.hpp"

namespace vellora::bridge {

// The engine requests of one session that carry `X-Vellora-Request: <id>`, so that the page can
// cancel one of them with `POST /api/requests/<id>/cancel`. Thread-safe.
//
// The page may post the cancel before its request has reached the router (both travel at the
// same time); such a cancel is remembered for a while so that the late request starts cancelled.
class RequestCancellation {
 public:
  // Registers a request and returns its token. Throws HttpError 400 when the id is malformed or
  // already in flight.
  engine::CancelToken begin(const std::string& id);
  void end(const std::string& id);

  // Cancels the request's token; an id that is not in flight is remembered (see above).
  void cancel(const std::string& id);
  // The session ends: nothing it started is wanted any more, including a request that reached
  // the session just before it ended and registers only now.
  void cancelAll();

 private:
  std::mutex mutex_;
  std::map<std::string, engine::CancelToken> inFlight_;
  std::deque<std::string> cancelledBeforeArrival_;  // oldest first, bounded
  bool ended_ = false;
};

// Registers a request for the duration of its handler.
class InFlightRequest {
 public:
  InFlightRequest(RequestCancellation& requests, std::string id);
  ~InFlightRequest();
  InFlightRequest(const InFlightRequest&) = delete;
  InFlightRequest& operator=(const InFlightRequest&) = delete;

  const engine::CancelToken& token() const { return token_; }

 private:
  RequestCancellation* requests_;
  std::string id_;
  engine::CancelToken token_;
};

}  // namespace vellora::bridge
