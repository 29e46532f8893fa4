/*
 * Tracks the request ids of one session and their cancel tokens under one mutex. begin registers
 * an id and returns a token that is cancelled at once when an early cancel for that id was
 * remembered or cancelAll has already run. end forgets the id. cancel either cancels an in-flight
 * token or remembers the id in a bounded oldest-first queue. InFlightRequest ties begin and end to
 * its own lifetime.
 */
#include "bridge/api/request_cancellation.hpp"

#include <algorithm>

#include "bridge/http/http_error.hpp"

namespace vellora::bridge {

namespace {

// Ids longer than this are rejected by begin and ignored by cancel.
constexpr std::size_t kLongestRequestId = 128;
// Early cancels only matter for a moment; a bound keeps a page that cancels unknown ids from
// growing the list.
constexpr std::size_t kRememberedEarlyCancels = 256;

}  // namespace

engine::CancelToken RequestCancellation::begin(const std::string& id) {
  if (id.empty() || id.size() > kLongestRequestId) throw badRequest("Invalid request id");
  engine::CancelToken token;
  std::lock_guard lock(mutex_);
  // A duplicate id fails the emplace and throws, leaving the existing entry untouched.
  if (!inFlight_.emplace(id, token).second) throw badRequest("Request id already in flight: " + id);
  auto early = std::find(cancelledBeforeArrival_.begin(), cancelledBeforeArrival_.end(), id);
  if (early != cancelledBeforeArrival_.end()) {
    // The remembered cancel is consumed, so it applies to only one arrival.
    cancelledBeforeArrival_.erase(early);
    token.cancel();
  }
  // Covers a request that registers after cancelAll has set ended_.
  if (ended_) token.cancel();
  return token;
}

void RequestCancellation::end(const std::string& id) {
  std::lock_guard lock(mutex_);
  inFlight_.erase(id);
}

void RequestCancellation::cancel(const std::string& id) {
  std::lock_guard lock(mutex_);
  auto it = inFlight_.find(id);
  if (it != inFlight_.end()) {
    it->second.cancel();
    return;
  }
  // Malformed ids are not remembered, since begin would reject them anyway.
  if (id.empty() || id.size() > kLongestRequestId) return;
  // When full, the oldest id is dropped: the 257th unknown cancel evicts the first.
  if (cancelledBeforeArrival_.size() == kRememberedEarlyCancels) cancelledBeforeArrival_.pop_front();
  cancelledBeforeArrival_.push_back(id);
}

void RequestCancellation::cancelAll() {
  std::lock_guard lock(mutex_);
  ended_ = true;
  for (auto& [id, token] : inFlight_) token.cancel();
}

InFlightRequest::InFlightRequest(RequestCancellation& requests, std::string id)
    : requests_(&requests), id_(std::move(id)), token_(requests.begin(id_)) {}

InFlightRequest::~InFlightRequest() { requests_->end(id_); }

}  // namespace vellora::bridge
