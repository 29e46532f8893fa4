#include "bridge/api/job_registry.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace vellora::bridge {
namespace {

using namespace std::chrono_literals;

TEST(JobRegistry, StopWaitingAnswersStatusWaitsAtOnce) {
  JobRegistry jobs(1);
  // A job that makes no progress until it is cancelled (when the registry goes).
  const auto id = jobs.start("session", [](const engine::CancelToken& cancel, const engine::Progress&) {
    while (!cancel.cancelled()) std::this_thread::sleep_for(5ms);
    return nlohmann::json(nullptr);
  });
  auto waiting = std::async(std::launch::async, [&] { return jobs.status("session", id, 30s); });
  std::this_thread::sleep_for(20ms);
  jobs.stopWaiting();
  ASSERT_EQ(waiting.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(waiting.get()["state"], "running");
  // Later waits answer at once too.
  EXPECT_EQ(std::async(std::launch::async, [&] { return jobs.status("session", id, 30s); }).wait_for(5s),
            std::future_status::ready);
}

}  // namespace
}  // namespace vellora::bridge
