#include "main_thread.hpp"

namespace vellora::desktop {

bool MainThreadDispatcher::enlist(const std::shared_ptr<Waiter>& waiter) {
  const std::lock_guard lock(mutex_);
  if (closed_) return false;
  waiting_.insert(waiter);
  return true;
}

void MainThreadDispatcher::dismiss(const std::shared_ptr<Waiter>& waiter) {
  const std::lock_guard lock(mutex_);
  waiting_.erase(waiter);
}

void MainThreadDispatcher::close() {
  std::set<std::shared_ptr<Waiter>> abandoned;
  {
    const std::lock_guard lock(mutex_);
    closed_ = true;
    abandoned.swap(waiting_);
  }
  const auto error = std::make_exception_ptr(std::runtime_error("the window has been closed"));
  for (const auto& waiter : abandoned) waiter->fail(error);
}

void MainThreadDispatcher::invokeOnMainThread(std::function<void()> job) {
  // Always queued (g_main_context_invoke would run it right here whenever the main thread
  // happens not to hold the context at this moment).
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      new std::function<void()>(std::move(job)),
      [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace vellora::desktop
