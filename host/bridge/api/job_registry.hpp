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
// What a running job reports. Most tasks take it as a plain engine::Progress (0-100); a task
// with more to tell (a batch's current file) also publishes a JSON record, answered as the
// status's `detail`.
struct JobProgress {
  std::function<void(int percent)> percent;
  std::function<void(int percent, nlohmann::json detail)> withDetail;

  void operator()(int value) const { percent(value); }
  operator engine::Progress() const { return percent; }
};

class JobRegistry {
 public:
  using Task = std::function<nlohmann::json(const engine::CancelToken& cancel, const JobProgress& progress)>;

  explicit JobRegistry(unsigned threads);
  // Cancels every job and waits for the running ones to stop.
  ~JobRegistry();

  std::string start(const std::string& session, Task task);

  // `{state, progress, detail?, error?, errorDetail?, result?}` (errorDetail: what a library said
  // about a failure, when the message does not say it); waits up to `wait` for the job to report
  // anything new or end.
  // Throws HttpError 404 for a job the session does not have.
  nlohmann::json status(const std::string& session, const std::string& jobId, std::chrono::milliseconds wait);

  // Throws HttpError 404 for an unknown job, 409 when the job has already ended.
  void cancel(const std::string& session, const std::string& jobId);

  // Cancels the job if it is still running and forgets it; its task finishes on its own.
  // Throws HttpError 404 for a job the session does not have.
  void release(const std::string& session, const std::string& jobId);

  // Cancels and forgets the session's jobs.
  void endSession(const std::string& session);

  // The jobs not yet released, running or ended.
  std::size_t size() const;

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
