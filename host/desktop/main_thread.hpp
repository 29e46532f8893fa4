#pragma once

#include <glib.h>

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>

namespace vellora::desktop {

// Lets router worker threads use GTK, which only the main thread may touch: a call is
// started on the main thread and the worker waits until the main thread reports the result,
// possibly much later (a dialog reports when the user answers).
class MainThreadDispatcher {
 public:
  template <typename T>
  using Completion = std::function<void(T)>;

  // Runs `begin` on the main thread; `begin` (or a callback it set up) calls the completion
  // exactly once. Throws what `begin` throws, or std::runtime_error once closed.
  template <typename T>
  T call(std::function<void(Completion<T>)> begin);

  // Convenience for work that finishes at once on the main thread.
  template <typename F>
  auto run(F work) -> decltype(work()) {
    using T = decltype(work());
    return call<T>([work = std::move(work)](Completion<T> done) { done(work()); });
  }

  // After the main loop has ended: waiting calls and any later ones fail.
  void close();

 private:
  struct Waiter {
    virtual ~Waiter() = default;
    virtual void fail(std::exception_ptr error) = 0;
  };

  template <typename T>
  struct Pending : Waiter {
    std::mutex mutex;
    std::condition_variable settled;
    std::optional<T> value;
    std::exception_ptr error;

    void succeed(T result) {
      const std::lock_guard lock(mutex);
      if (value || error) return;
      value.emplace(std::move(result));
      settled.notify_all();
    }
    void fail(std::exception_ptr failure) override {
      const std::lock_guard lock(mutex);
      if (value || error) return;
      error = std::move(failure);
      settled.notify_all();
    }
    T wait() {
      std::unique_lock lock(mutex);
      settled.wait(lock, [this] { return value || error; });
      if (error) std::rethrow_exception(error);
      return std::move(*value);
    }
  };

  bool enlist(const std::shared_ptr<Waiter>& waiter);
  void dismiss(const std::shared_ptr<Waiter>& waiter);
  static void invokeOnMainThread(std::function<void()> job);

  std::mutex mutex_;
  bool closed_ = false;
  std::set<std::shared_ptr<Waiter>> waiting_;
};

template <typename T>
T MainThreadDispatcher::call(std::function<void(Completion<T>)> begin) {
  if (g_main_context_is_owner(g_main_context_default())) {
    throw std::logic_error("a main-thread call was made on the main thread");
  }
  auto pending = std::make_shared<Pending<T>>();
  if (!enlist(pending)) throw std::runtime_error("the window has been closed");
  invokeOnMainThread([pending, begin = std::move(begin)] {
    try {
      begin([pending](T result) { pending->succeed(std::move(result)); });
    } catch (...) {
      pending->fail(std::current_exception());
    }
  });
  struct Dismissal {
    MainThreadDispatcher& dispatcher;
    std::shared_ptr<Waiter> waiter;
    ~Dismissal() { dispatcher.dismiss(waiter); }
  } dismissal{*this, pending};
  return pending->wait();
}

}  // namespace vellora::desktop
