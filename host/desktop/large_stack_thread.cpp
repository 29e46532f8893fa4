/*
 * Runs a function to completion on a dedicated pthread with a caller-chosen stack size. Any
 * exception the function throws is captured on that thread and rethrown to the caller after the
 * join.
 */
#include "large_stack_thread.hpp"

#include <pthread.h>

#include <exception>

namespace vellora::desktop {
namespace {

struct ThreadWork {
  const std::function<void()>& work;
  std::exception_ptr failure;
};

void* runThreadWork(void* argument) {
  auto* job = static_cast<ThreadWork*>(argument);
  try {
    job->work();
  } catch (...) {
    job->failure = std::current_exception();
  }
  return nullptr;
}

}  // namespace

bool runOnThreadWithStack(std::size_t stackBytes, const std::function<void()>& work) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  ThreadWork job{work, nullptr};
  pthread_t thread;
  const bool created = pthread_attr_setstacksize(&attributes, stackBytes) == 0 &&
                       pthread_create(&thread, &attributes, runThreadWork, &job) == 0;
  pthread_attr_destroy(&attributes);
  if (!created) return false;
  // Joining before returning keeps `job`, which lives on this stack and refers to `work`, alive
  // for the whole run.
  pthread_join(thread, nullptr);
  if (job.failure) std::rethrow_exception(job.failure);
  return true;
}

}  // namespace vellora::desktop
