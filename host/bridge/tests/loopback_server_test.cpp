#include "bridge/http/loopback_server.hpp"

#include <httplib.h>
#include <gtest/gtest.h>

#include <thread>

#include "test_support.hpp"

namespace vellora::bridge {
namespace {

using nlohmann::json;

// The headless door over a real socket, served on a thread of its own.
class ServedRouter {
 public:
  ServedRouter() : server_(sandbox_.router(), sandbox_.platform(), 0), thread_([this] { server_.run(); }) {}
  ~ServedRouter() {
    server_.stop();
    thread_.join();
  }

  LoopbackServer& server() { return server_; }
  testing::RouterSandbox& sandbox() { return sandbox_; }
  httplib::Client client() { return httplib::Client("127.0.0.1", server_.port()); }
  httplib::Headers withToken(httplib::Headers headers = {}) {
    headers.emplace("X-Vellora-Token", server_.token());
    return headers;
  }

 private:
  testing::RouterSandbox sandbox_;
  LoopbackServer server_;
  std::thread thread_;
};

TEST(LoopbackServer, EveryRequestNeedsTheToken) {
  ServedRouter served;
  auto client = served.client();
  EXPECT_EQ(served.server().url(),
            "http://127.0.0.1:" + std::to_string(served.server().port()) + "/?token=" + served.server().token());
  EXPECT_GE(served.server().token().size(), 32u);

  const std::string wrong(served.server().token().size(), '0');
  for (const auto& headers : {httplib::Headers{}, httplib::Headers{{"X-Vellora-Token", wrong}},
                              httplib::Headers{{"Cookie", "vellora_token=" + wrong}}}) {
    auto refused = client.Post("/ipc/app/name", headers, "{}", "application/json");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 403);
    EXPECT_EQ(json::parse(refused->body)["error"], "Missing or wrong access token");
  }
  EXPECT_EQ(client.Get("/crop")->status, 403);
  EXPECT_EQ(client.Get("/?token=" + wrong)->status, 403);

  auto named = client.Post("/ipc/app/name", served.withToken(), "{}", "application/json");
  ASSERT_TRUE(named);
  EXPECT_EQ(named->status, 200);
  EXPECT_EQ(named->body, "\"Vellora\"");
  EXPECT_FALSE(named->has_header("Access-Control-Allow-Origin"));
}

TEST(LoopbackServer, ThePageLoadSetsAStrictHttpOnlyCookie) {
  ServedRouter served;
  auto client = served.client();
  auto load = client.Get("/crop?token=" + served.server().token() + "&tab=2");
  ASSERT_TRUE(load);
  EXPECT_EQ(load->status, 303);
  EXPECT_EQ(load->get_header_value("Location"), "/crop?tab=2");  // the token leaves the address bar
  const std::string cookie = load->get_header_value("Set-Cookie");
  EXPECT_NE(cookie.find("vellora_token=" + served.server().token()), std::string::npos);
  EXPECT_NE(cookie.find("HttpOnly"), std::string::npos);
  EXPECT_NE(cookie.find("SameSite=Strict"), std::string::npos);

  auto page = client.Get("/crop", {{"Cookie", "other=1; vellora_token=" + served.server().token()}});
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("<html"), std::string::npos);
  EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
  EXPECT_FALSE(page->has_header("Content-Security-Policy"));
}

TEST(LoopbackServer, TheHostHeaderMustNameThisServer) {
  ServedRouter served;
  auto client = served.client();
  const std::string port = std::to_string(served.server().port());
  for (const std::string& host : std::vector<std::string>{"evil.example:" + port, "127.0.0.1", "127.0.0.1:1",
                                                         "localhost.evil.example:" + port}) {
    auto refused = client.Post("/ipc/app/name", served.withToken({{"Host", host}}), "{}", "application/json");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 403) << host;
    EXPECT_EQ(json::parse(refused->body)["error"], "Host not allowed");
  }
  auto local = client.Post("/ipc/app/name", served.withToken({{"Host", "localhost:" + port}}), "{}", "application/json");
  ASSERT_TRUE(local);
  EXPECT_EQ(local->status, 200);
}

TEST(LoopbackServer, ScriptedDialogsAndBinaryBodies) {
  ServedRouter served;
  auto client = served.client();
  const auto picked = served.sandbox().outside() / "chosen.pdf";
  testing::writeText(picked, std::string("%PDF-\0\xff binary", 15));

  EXPECT_EQ(client.Post("/__test/dialogs", json{{"open", {picked.string()}}}.dump(), "application/json")->status, 403);
  EXPECT_EQ(client.Post("/__test/dialogs", served.withToken(), "{\"open\": [42]}", "application/json")->status, 400);
  ASSERT_EQ(client.Post("/__test/dialogs", served.withToken(), json{{"open", {picked.string()}}}.dump(),
                        "application/json")->status, 200);

  auto chosen = client.Post("/ipc/dialog/open", served.withToken(), "{\"multiple\": false}", "application/json");
  EXPECT_EQ(json::parse(chosen->body), picked.string());
  auto read = client.Post("/ipc/fs/read_file", served.withToken(), json{{"path", picked.string()}}.dump(),
                          "application/json");
  EXPECT_EQ(read->body, std::string("%PDF-\0\xff binary", 15));
  EXPECT_EQ(read->get_header_value("Content-Type"), "application/octet-stream");
  // Nothing queued any more: cancelled.
  EXPECT_EQ(client.Post("/ipc/dialog/open", served.withToken(), "{}", "application/json")->body, "null");

  auto session = served.withToken({{"X-Vellora-Session", "s1"}, {"X-File-Name", "a%20b.pdf"}});
  auto uploaded = client.Post("/api/files", session, read->body, "application/octet-stream");
  ASSERT_EQ(uploaded->status, 200) << uploaded->body;
  const std::string fileId = json::parse(uploaded->body)["fileId"];
  EXPECT_EQ(json::parse(uploaded->body)["name"], "a b.pdf");
  EXPECT_EQ(client.Get("/api/files/" + fileId, served.withToken({{"X-Vellora-Session", "s1"}}))->body, read->body);
}

}  // namespace
}  // namespace vellora::bridge
