// A minimal program around the single-instance guard, so tests can start real processes:
//   single_instance_probe APPLICATION_ID [ARGS...]
// The first instance prints "primary", reports one second launch and exits; any later
// instance hands its arguments over and exits 0.
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <iostream>
#include <mutex>

#include "single_instance.hpp"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: single_instance_probe APPLICATION_ID [ARGS...]\n";
    return 2;
  }
  using vellora::desktop::LaunchRequest;
  const LaunchRequest self{{argv, argv + argc}, std::filesystem::current_path().string()};

  std::mutex mutex;
  std::condition_variable reported;
  bool done = false;
  try {
    const auto guard = vellora::desktop::SingleInstanceGuard::claim(
        argv[1], self, [&](const LaunchRequest& request) {
          vellora::desktop::reportSecondLaunch(std::cout, request);
          const std::lock_guard lock(mutex);
          done = true;
          reported.notify_one();
        });
    if (!guard) return 0;
    std::cout << "primary" << std::endl;
    std::unique_lock lock(mutex);
    reported.wait_for(lock, std::chrono::seconds(20), [&] { return done; });
    return done ? 0 : 3;
  } catch (const std::exception& error) {
    std::cerr << error.what() << '\n';
    return 2;
  }
}
