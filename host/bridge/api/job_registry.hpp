#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "bridge/api/thread_pool.hpp"
#include "vellora/engine/core/cancel.hpp"

namespace vellora::bridge {

// Long operations of the page, run on the engine pool. A job reports progress 0-100, can be
// cancelled through its token and ends done (with a JSON result), failed (with the
// user-readable message) or cancelled. Jobs belong to the session that started them.
// Thread-safe.
class JobRegistry {
 public:
  using Task = std::function<nlohmann::json(const engine::CancelToken& cancel, const engine::Progress& progress)>;

  explicit JobRegistry(unsigned threads);
  // Cancels every job and waits for the running ones to stop.
  ~JobRegistry();

  std::string start(const std::string& session, Task task);

  // `{state, progress, error?, result?}`; waits up to `wait` for the job to progress or end.
  // Throws HttpError 404 for a job the session does not have.
  nlohmann::json status(const std::string& session, const std::string& jobId, std::chrono::milliseconds wait);

  // Throws HttpError 404 for an unknown job, 409 when the job has already ended.
  void cancel(const std::string& session, const std::string& jobId);

  // Cancels and forgets the session's jobs.
  void endSession(const std::string& session);

  // Ends every status wait at once, and later ones do not wait: the door is closing and its
  // threads must not sit out a long poll.
  void stopWaiting();

 private:
  struct Job;
  std::shared_ptr<Job> find(const std::string& session, const std::string& jobId) const;
  static void run(const std::shared_ptr<Job>& job, const Task& task);

  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<Job>> jobs_;  // by id
  std::uint64_t nextId_ = 1;
  std::atomic<bool> waitsStopped_{false};
  ThreadPool pool_;  // last: destroyed first, while the jobs still exist
};

}  // namespace vellora::bridge
