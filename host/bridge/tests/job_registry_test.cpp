#include "bridge/api/job_registry.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

#include "vellora/engine/core/error.hpp"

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

// The user reads the message; what a library said about it goes along for "Show details",
// and only when the message does not already say it.
TEST(JobRegistry, AFailedJobAnswersItsMessageAndItsCause) {
  JobRegistry jobs(1);
  const auto failing = [&](std::function<void()> fail) {
    const auto id = jobs.start("session", [fail](const engine::CancelToken&, const engine::Progress&) {
      fail();
      return nlohmann::json(nullptr);
    });
    return jobs.status("session", id, 60s);  // answers once the job has ended
  };
  const auto withCause = failing([] { throw engine::EngineError("Failed to combine documents. Please try again.", "disk full"); });
  EXPECT_EQ(withCause["state"], "failed");
  EXPECT_EQ(withCause["error"], "Failed to combine documents. Please try again.");
  EXPECT_EQ(withCause["errorDetail"], "disk full");
  const auto plain = failing([] { throw std::runtime_error("Failed to load PDF: the file is empty"); });
  EXPECT_EQ(plain["error"], "Failed to load PDF: the file is empty");
  EXPECT_FALSE(plain.contains("errorDetail"));
}

}  // namespace
}  // namespace vellora::bridge
