#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vellora::bridge {

struct HostEvent {
  std::uint64_t seq = 0;
  std::string name;
  nlohmann::json payload;
};

// Events for the page (window "resized", "moved"), numbered from 1. The page long-polls for
// events newer than the last one it saw. Only the newest events are kept. Thread-safe.
class EventQueue {
 public:
  explicit EventQueue(std::size_t capacity = 256);
  ~EventQueue();

  std::uint64_t push(std::string name, nlohmann::json payload);

  struct Batch {
    std::vector<HostEvent> events;
    std::uint64_t last = 0;  // number of the newest event so far
  };
  // Events with seq > after; waits up to `wait` for the first one. Returns at once on shutdown
  // or when `after` is not the newest number (then the caller resynchronises from `last`).
  Batch next(std::uint64_t after, std::chrono::milliseconds wait);

  // Wakes every waiting caller; later calls no longer wait.
  void shutdown();

 private:
  Batch collect(std::uint64_t after) const;

  const std::size_t capacity_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<HostEvent> events_;
  std::uint64_t last_ = 0;
  bool shutDown_ = false;
};

}  // namespace vellora::bridge
