#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "bridge/http/http_error.hpp"

namespace vellora::bridge {

// Objects the page refers to by id ("document-7"). Ids are never reused within a run, so a
// stale id cannot reach a newer object. Thread-safe; values are copied out (hold shared_ptrs).
template <typename Value>
class HandleTable {
 public:
  explicit HandleTable(std::string kind) : kind_(std::move(kind)) {}

  std::string add(Value value) {
    const std::string id = kind_ + "-" + std::to_string(nextNumber());
    std::lock_guard lock(mutex_);
    values_.emplace(id, std::move(value));
    return id;
  }

  // Throws HttpError 404 for an unknown id.
  Value get(const std::string& id) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(id);
    if (it == values_.end()) throw notFound("Unknown " + kind_ + ": " + id);
    return it->second;
  }

  // Throws HttpError 404 for an unknown id.
  void replace(const std::string& id, Value value) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(id);
    if (it == values_.end()) throw notFound("Unknown " + kind_ + ": " + id);
    it->second = std::move(value);
  }

  std::size_t size() const {
    std::lock_guard lock(mutex_);
    return values_.size();
  }

  // Throws HttpError 404 for an unknown id.
  void remove(const std::string& id) {
    Value removed;
    {
      std::lock_guard lock(mutex_);
      auto it = values_.find(id);
      if (it == values_.end()) throw notFound("Unknown " + kind_ + ": " + id);
      removed = std::move(it->second);
      values_.erase(it);
    }
    // `removed` is destroyed here, outside the lock: closing a proxy may wait for its worker.
  }

 private:
  static std::uint64_t nextNumber() {
    static std::atomic<std::uint64_t> counter{1};
    return counter++;
  }

  std::string kind_;
  mutable std::mutex mutex_;
  std::map<std::string, Value> values_;
};

}  // namespace vellora::bridge
