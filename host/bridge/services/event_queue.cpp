/*
 * push numbers each event under the mutex, drops the oldest past capacity, and wakes all waiters.
 * next sleeps on the condition variable until a newer number or shutdown, then copies out what is
 * retained.
 */
#include "bridge/services/event_queue.hpp"

namespace vellora::bridge {

EventQueue::EventQueue(std::size_t capacity) : capacity_(capacity) {}

EventQueue::~EventQueue() { shutdown(); }

std::uint64_t EventQueue::push(std::string name, nlohmann::json payload) {
  std::uint64_t seq = 0;
  {
    std::lock_guard lock(mutex_);
    seq = ++last_;
    events_.push_back({seq, std::move(name), std::move(payload)});
    // With capacity 256, the 257th push drops event 1, so a far-behind poller gets only the kept
    // events.
    if (events_.size() > capacity_) events_.pop_front();
  }
  changed_.notify_all();
  return seq;
}

EventQueue::Batch EventQueue::next(std::uint64_t after, std::chrono::milliseconds wait) {
  std::unique_lock lock(mutex_);
  // The predicate is "not equal", so an `after` above last_ also returns at once with no events.
  changed_.wait_for(lock, wait, [&] { return shutDown_ || last_ != after; });
  return collect(after);
}

void EventQueue::shutdown() {
  {
    std::lock_guard lock(mutex_);
    shutDown_ = true;
  }
  changed_.notify_all();
}

EventQueue::Batch EventQueue::collect(std::uint64_t after) const {
  Batch batch;
  batch.last = last_;
  for (const auto& event : events_) {
    if (event.seq > after) batch.events.push_back(event);
  }
  return batch;
}

}  // namespace vellora::bridge
