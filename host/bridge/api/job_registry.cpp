/*
 * Runs jobs on a thread pool and keeps each job's state for polling. start registers a shared Job
 * under a new id and submits run, which feeds progress reports into the job and ends it with
 * finish. Every change to a job happens under the job's own mutex, bumps its revision and notifies
 * the condition variable that status waits on. The registry map has a separate mutex, held only to
 * find, add or remove jobs. A removed Job lives on while its task or a poll still holds the
 * pointer, and cancel, release and endSession all act only by cancelling the job's token.
 */
#include "bridge/api/job_registry.hpp"

#include <algorithm>
#include <condition_variable>

#include "bridge/http/http_error.hpp"
#include "vellora/engine/core/error.hpp"

namespace vellora::bridge {

using nlohmann::json;

namespace {

enum class JobState { Running, Done, Failed, Cancelled };

const char* stateName(JobState state) {
  switch (state) {
    case JobState::Running: return "running";
    case JobState::Done: return "done";
    case JobState::Failed: return "failed";
    case JobState::Cancelled: return "cancelled";
  }
  // Reached only for a value outside the four states.
  return "failed";
}

}  // namespace

struct JobRegistry::Job {
  std::string session;
  engine::CancelToken cancel;

  std::mutex mutex;
  std::condition_variable changed;
  JobState state = JobState::Running;
  int progress = 0;
  json detail;
  std::uint64_t revision = 0;  // counts every report, so a waiting poll sees any change
  std::string error;
  std::string errorDetail;  // what a library said about the failure, for "Show details"
  json result;

  // run calls this once, at its end. Done forces progress to 100, while the other endings keep the
  // last reported progress.
  void finish(JobState finalState, std::string message, json value, std::string messageDetail = {}) {
    {
      std::lock_guard lock(mutex);
      state = finalState;
      error = std::move(message);
      errorDetail = std::move(messageDetail);
      result = std::move(value);
      if (finalState == JobState::Done) progress = 100;
      ++revision;
    }
    // Listeners are notified after the unlock, so woken polls do not immediately block on the
    // mutex.
    changed.notify_all();
  }
};

JobRegistry::JobRegistry(unsigned threads) : pool_(threads) {}

// This body only cancels the jobs. The waiting happens when pool_ is destroyed after it, while the
// job map still exists.
JobRegistry::~JobRegistry() {
  std::lock_guard lock(mutex_);
  for (auto& [id, job] : jobs_) job->cancel.cancel();
}

std::string JobRegistry::start(const std::string& session, Task task) {
  auto job = std::make_shared<Job>();
  job->session = session;
  std::string id;
  {
    std::lock_guard lock(mutex_);
    // Ids count up within the registry and are never reused: job-1, job-2 and so on.
    id = "job-" + std::to_string(nextId_++);
    jobs_.emplace(id, job);
  }
  // The lambda holds its own shared pointer, so the Job outlives release or endSession until the
  // task returns.
  pool_.submit([job, task = std::move(task)] { run(job, task); });
  return id;
}

void JobRegistry::run(const std::shared_ptr<Job>& job, const Task& task) {
  const auto report = [&job](int percent, const json* detail) {
    {
      std::lock_guard lock(job->mutex);
      // Progress is clamped to the range from the current value to 100. A report of 40 after 60
      // stays at 60, and a report of 130 becomes 100.
      const int next = std::clamp(percent, job->progress, 100);  // never goes backwards
      const bool newDetail = detail && *detail != job->detail;
      // A repeated report bumps no revision, so waiting polls are not woken for it.
      if (next == job->progress && !newDetail) return;
      job->progress = next;
      if (newDetail) job->detail = *detail;
      ++job->revision;
    }
    job->changed.notify_all();
  };
  const JobProgress progress{[&report](int percent) { report(percent, nullptr); },
                             [&report](int percent, json detail) { report(percent, &detail); }};
  try {
    // A job cancelled before a pool thread picked it up ends cancelled without running its task.
    job->cancel.throwIfCancelled();
    json result = task(job->cancel, progress);
    job->finish(JobState::Done, {}, std::move(result));
  } catch (const std::exception& e) {
    // Once the token is cancelled, any exception counts as a cancellation whatever its type, and
    // its library detail is dropped.
    const bool cancelled = engine::isCancellation(e) || job->cancel.cancelled();
    job->finish(cancelled ? JobState::Cancelled : JobState::Failed, e.what(), nullptr,
                cancelled ? std::string() : engine::detailOf(e));
  } catch (...) {
    job->finish(JobState::Failed, "Unknown error", nullptr);
  }
}

// Another session's job gets the same not-found answer as a missing one.
std::shared_ptr<JobRegistry::Job> JobRegistry::find(const std::string& session, const std::string& jobId) const {
  std::lock_guard lock(mutex_);
  auto it = jobs_.find(jobId);
  if (it == jobs_.end() || it->second->session != session) throw notFound("Unknown job: " + jobId);
  return it->second;
}

json JobRegistry::status(const std::string& session, const std::string& jobId, std::chrono::milliseconds wait) {
  const auto job = find(session, jobId);
  std::unique_lock lock(job->mutex);
  // The poll waits for a revision past the one seen on entry, so any report or ending wakes it.
  // The predicate is checked first, so a job that has already ended answers at once.
  const std::uint64_t seen = job->revision;
  job->changed.wait_for(lock, wait,
                        [&] { return waitsStopped_ || job->state != JobState::Running || job->revision != seen; });

  json answer = {{"state", stateName(job->state)}, {"progress", job->progress}};
  if (!job->detail.is_null()) answer["detail"] = job->detail;
  if (job->state == JobState::Done) answer["result"] = job->result;
  if (job->state == JobState::Failed || job->state == JobState::Cancelled) answer["error"] = job->error;
  // The library detail is sent only when it differs from the message.
  if (!job->errorDetail.empty() && job->errorDetail != job->error) answer["errorDetail"] = job->errorDetail;
  return answer;
}

void JobRegistry::cancel(const std::string& session, const std::string& jobId) {
  const auto job = find(session, jobId);
  std::lock_guard lock(job->mutex);
  // The check is made under the job lock, so finish cannot change the state between the check and
  // the cancel.
  if (job->state != JobState::Running) throw HttpError(409, "The job has already ended");
  job->cancel.cancel();
}

void JobRegistry::stopWaiting() {
  // The flag is set before notifying, so a waiter that rechecks its predicate after waking sees
  // it.
  waitsStopped_ = true;
  std::lock_guard lock(mutex_);
  for (auto& [id, job] : jobs_) {
    // Taking the job's lock orders this after a waiter's check of the flag: no wake-up is lost.
    { std::lock_guard jobLock(job->mutex); }
    job->changed.notify_all();
  }
}

void JobRegistry::release(const std::string& session, const std::string& jobId) {
  const auto job = find(session, jobId);
  // The token is cancelled before the entry is erased. The Job itself lives until its task and any
  // poll let go of it.
  job->cancel.cancel();
  std::lock_guard lock(mutex_);
  jobs_.erase(jobId);
}

std::size_t JobRegistry::size() const {
  std::lock_guard lock(mutex_);
  return jobs_.size();
}

void JobRegistry::endSession(const std::string& session) {
  std::lock_guard lock(mutex_);
  for (auto it = jobs_.begin(); it != jobs_.end();) {
    if (it->second->session == session) {
      it->second->cancel.cancel();
      // erase returns the next iterator, which keeps the loop valid while removing entries.
      it = jobs_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace vellora::bridge
