/*
 * Runs submitted tasks on a fixed set of worker threads that share one FIFO queue, mutex and
 * condition variable. submit appends a task and wakes one worker. The destructor discards queued
 * tasks that have not started, wakes every worker and joins them, so it waits for running tasks to
 * finish.
 */
#include "bridge/api/thread_pool.hpp"

#include <algorithm>

namespace vellora::bridge {

ThreadPool::ThreadPool(unsigned threads) {
  // A request for zero threads still gets one.
  const unsigned count = std::max(1u, threads);
  for (unsigned i = 0; i < count; ++i) threads_.emplace_back([this] { work(); });
}

ThreadPool::~ThreadPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    tasks_.clear();
  }
  wake_.notify_all();
  for (auto& thread : threads_) thread.join();
}

void ThreadPool::submit(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void ThreadPool::work() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      if (stopping_) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    // The task runs outside the lock, so other workers can take tasks meanwhile.
    task();
  }
}

}  // namespace vellora::bridge
