/*
 * Checks the router's operation grant through a RouterSandbox. Names outside the granted list
 * answer 403 with a string error, every granted name reaches a handler, and malformed bodies give
 * 400. Window calls change state that the sandbox platform reports back. Each test builds its own
 * sandbox, so no state passes from one test to the next.
 */
#include "bridge/services/grant.hpp"

#include <gtest/gtest.h>

#include "test_support.hpp"

namespace vellora::bridge {
namespace {

using testing::bodyJson;
using testing::RouterSandbox;

TEST(Grant, OperationsOutsideTheGrantAreRefusedAndTheHostGoesOn) {
  RouterSandbox sandbox;
  // Besides unlisted operations, the list holds near-misses of granted names: a path climbing with
  // "..", a trailing slash, an empty name and an upper-case spelling. Together they show that
  // matching is exact.
  for (const char* operation : {"shell/execute", "fs/remove", "fs/rename", "window/close", "window/set_title",
                                "app/name/../../fs/remove", "fs/read_file/", "", "FS/EXISTS", "process/exit"}) {
    const Response refused = sandbox.call(operation);
    EXPECT_EQ(refused.status, 403) << operation;
    EXPECT_TRUE(bodyJson(refused)["error"].is_string()) << operation;
  }
  // A granted call after the refusals shows that refusing leaves the router able to answer.
  const Response name = sandbox.call("app/name");
  EXPECT_EQ(name.status, 200);
  EXPECT_EQ(bodyJson(name), "Vellora");
}

TEST(Grant, ApplicationIdentity) {
  RouterSandbox sandbox;
  EXPECT_EQ(bodyJson(sandbox.call("app/version")), "1.6.0");
  EXPECT_EQ(bodyJson(sandbox.call("app/identifier")), "com.vellora.app");
}

TEST(Grant, EveryGrantedOperationHasAHandler) {
  // Window and app operations need no body; the others must fail on their missing fields (400)
  // or scope, never as an unknown operation (404).
  RouterSandbox sandbox;
  for (const auto operation : grantedOperations()) {
    // Skipped because event/next waits for an event and the dialog operations open a dialog,
    // either of which would stall a bodiless call.
    if (operation == "event/next" || operation.starts_with("dialog/")) continue;  // they wait or print
    const Response response = sandbox.call(std::string(operation));
    EXPECT_NE(response.status, 404) << operation;
    EXPECT_NE(response.status, 403) << operation;
  }
}

TEST(Grant, MalformedBodiesAreBadRequests) {
  RouterSandbox sandbox;
  Request request = testing::post("/ipc/fs/exists", {});
  // These bytes start an object and never finish it, so the parse itself fails. The two calls
  // below send valid JSON with a field of the wrong type.
  request.body = {'{', 'n', 'o'};
  EXPECT_EQ(sandbox.router().handle(request).status, 400);
  EXPECT_EQ(sandbox.call("fs/exists", {{"path", 42}}).status, 400);
  EXPECT_EQ(sandbox.call("window/set_size", {{"width", "wide"}, {"height", 10}}).status, 400);
}

TEST(Grant, WindowOperationsReachThePlatform) {
  RouterSandbox sandbox;
  // The sandbox window starts maximized, and the explicit size and position calls below leave it
  // no longer maximized.
  EXPECT_EQ(bodyJson(sandbox.call("window/is_maximized")), true);
  EXPECT_EQ(sandbox.call("window/set_size", {{"width", 1000}, {"height", 700}, {"logical", false}}).status, 200);
  EXPECT_EQ(sandbox.call("window/set_position", {{"x", 40}, {"y", 30}, {"logical", false}}).status, 200);
  EXPECT_EQ(bodyJson(sandbox.call("window/inner_size")), (nlohmann::json{{"width", 1000}, {"height", 700}}));
  EXPECT_EQ(bodyJson(sandbox.call("window/inner_position")), (nlohmann::json{{"x", 40}, {"y", 30}}));
  EXPECT_EQ(bodyJson(sandbox.call("window/is_maximized")), false);
}

}  // namespace
}  // namespace vellora::bridge
