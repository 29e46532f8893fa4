/*
 * Exercises the event queue through the router's "event/next" long poll in a RouterSandbox and
 * directly on an EventQueue. Events are numbered from 1 in push order. A poll returns every event
 * numbered above "after" together with "last", the newest number. A poll with nothing newer waits
 * out its timeout and answers an empty list.
 */
#include "bridge/services/event_queue.hpp"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "test_support.hpp"

namespace vellora::bridge {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing::bodyJson;
using testing::RouterSandbox;

TEST(EventQueue, LongPollWakesOnTheNextEvent) {
  // 20s keeps the poll open far past the 100ms check, so only the emitted event can end it.
  RouterSandbox sandbox(20s);
  auto poll = std::async(std::launch::async, [&] { return bodyJson(sandbox.call("event/next", {{"after", 0}})); });
  EXPECT_EQ(poll.wait_for(100ms), std::future_status::timeout) << "answered before any event";
  sandbox.router().emitEvent("resized", R"({"width": 1300, "height": 900})");
  ASSERT_EQ(poll.wait_for(5s), std::future_status::ready);
  const json answer = poll.get();
  ASSERT_EQ(answer["events"].size(), 1u);
  EXPECT_EQ(answer["events"][0], (json{{"seq", 1}, {"name", "resized"}, {"payload", {{"width", 1300}, {"height", 900}}}}));
  EXPECT_EQ(answer["last"], 1);
}

TEST(EventQueue, ReturnsEverythingNewerThanAfter) {
  RouterSandbox sandbox;
  sandbox.router().emitEvent("moved", R"({"x": 1, "y": 2})");
  sandbox.router().emitEvent("moved", R"({"x": 3, "y": 4})");
  sandbox.router().emitEvent("resized", R"({"width": 5, "height": 6})");
  // With "after" at 1, events 2 and 3 come back, oldest first.
  const json answer = bodyJson(sandbox.call("event/next", {{"after", 1}}));
  ASSERT_EQ(answer["events"].size(), 2u);
  EXPECT_EQ(answer["events"][0]["seq"], 2);
  EXPECT_EQ(answer["events"][1]["name"], "resized");
}

TEST(EventQueue, TimesOutEmpty) {
  RouterSandbox sandbox(50ms);
  sandbox.router().emitEvent("moved", R"({"x": 1, "y": 2})");
  // "after" equals the newest number, so nothing is newer; the poll waits the sandbox's 50ms and
  // answers an empty list with "last" unchanged.
  const json answer = bodyJson(sandbox.call("event/next", {{"after", 1}}));
  EXPECT_EQ(answer["events"], json::array());
  EXPECT_EQ(answer["last"], 1);
}

TEST(EventQueue, VirtualWindowReportsItsChanges) {
  RouterSandbox sandbox;
  // The sink forwards each platform event into the router's queue, so moving the window must
  // surface as exactly one event.
  sandbox.platform().setEventSink([&](const std::string& name, const std::string& payload) {
    sandbox.router().emitEvent(name, payload);
  });
  sandbox.call("window/set_position", {{"x", 7}, {"y", 8}});
  const json answer = bodyJson(sandbox.call("event/next", {{"after", 0}}));
  ASSERT_EQ(answer["events"].size(), 1u);
  EXPECT_EQ(answer["events"][0]["payload"], (json{{"x", 7}, {"y", 8}}));
}

TEST(EventQueue, KeepsOnlyTheNewestEvents) {
  // With room for three, pushes numbered 1 to 5 leave only 3, 4 and 5, while last still reports 5.
  EventQueue queue(3);
  for (int i = 0; i < 5; ++i) queue.push("moved", i);
  const auto batch = queue.next(0, 0ms);
  ASSERT_EQ(batch.events.size(), 3u);
  EXPECT_EQ(batch.events.front().seq, 3u);
  EXPECT_EQ(batch.last, 5u);
}

TEST(EventQueue, ShutdownReleasesWaiters) {
  EventQueue queue;
  auto waiting = std::async(std::launch::async, [&] { return queue.next(0, 30s); });
  // The pause lets the waiter block first; without shutdown it would sit for the full 30s.
  std::this_thread::sleep_for(20ms);
  queue.shutdown();
  EXPECT_EQ(waiting.wait_for(5s), std::future_status::ready);
}

}  // namespace
}  // namespace vellora::bridge
