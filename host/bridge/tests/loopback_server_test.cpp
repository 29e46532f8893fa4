/*
 * Runs a LoopbackServer on a system-chosen port and drives it over real sockets. ServedRouter owns
 * a RouterSandbox, a server bound to the sandbox's router and platform, and a thread running the
 * server. Tests send requests through httplib clients carrying X-Vellora-Token, or through
 * RawConnection for bytes no client would send. The checks cover the token rule; Origin,
 * Sec-Fetch-Site, Content-Type and Host checks; token redirects; test-only routes; head, body and
 * nesting limits; and worker use and timeouts under many held connections.
 */
#include "bridge/http/loopback_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>
#include <gtest/gtest.h>

#include <future>
#include <optional>
#include <thread>

#include "test_support.hpp"

namespace vellora::bridge {
namespace {

using nlohmann::json;

// The headless door over a real socket, served on a thread of its own.
class ServedRouter {
 public:
  // Members are built in declaration order (sandbox_, server_, thread_), so the server exists
  // before the thread calls run(). Port 0 lets the system pick a free port, which is read back
  // through port().
  explicit ServedRouter(TestRoutes testRoutes = TestRoutes::On,
                        std::chrono::milliseconds eventWait = std::chrono::milliseconds(2000),
                        LoopbackTimeouts timeouts = {})
      : sandbox_(eventWait),
        server_(sandbox_.router(), sandbox_.platform(), 0, testRoutes, timeouts),
        thread_([this] { server_.run(); }) {}
  ~ServedRouter() {
    // stop() has to come before join(): until it is called, run() does not return and the join
    // would block.
    server_.stop();
    thread_.join();
  }

  LoopbackServer& server() { return server_; }
  testing::RouterSandbox& sandbox() { return sandbox_; }
  // A 30-second read timeout lets long polls finish before the client gives up.
  httplib::Client client() {
    httplib::Client client("127.0.0.1", server_.port());
    client.set_read_timeout(30, 0);
    return client;
  }
  httplib::Headers withToken(httplib::Headers headers = {}) {
    headers.emplace("X-Vellora-Token", server_.token());
    return headers;
  }
  // Raw header lines for RawConnection requests, each ending in CRLF.
  std::string hostHeader() const { return "Host: 127.0.0.1:" + std::to_string(server_.port()) + "\r\n"; }
  std::string tokenHeader() const { return "X-Vellora-Token: " + server_.token() + "\r\n"; }

 private:
  testing::RouterSandbox sandbox_;
  LoopbackServer server_;
  std::thread thread_;
};

// A raw connection, for requests no well-behaved client sends.
class RawConnection {
 public:
  // A failed connect is recorded rather than thrown, and callers check it through connected().
  explicit RawConnection(int port) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~RawConnection() { ::close(fd_); }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool connected() const { return connected_; }
  // False once the server has closed or reset the connection.
  bool send(const std::string& bytes) { return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size()); }
  // Everything the server sends until it closes the connection; nullopt when it has not closed
  // it after 30 s.
  std::optional<std::string> readToEnd() {
    std::string answer;
    char buffer[4096];
    pollfd readable{fd_, POLLIN, 0};
    // Each poll waits up to 30 s for more data. recv returning 0 (an orderly close) or an error
    // ends the loop with whatever arrived, possibly nothing. If the poll times out, the result is
    // nullopt.
    while (::poll(&readable, 1, 30000) > 0) {
      const ssize_t count = ::recv(fd_, buffer, sizeof buffer, 0);
      if (count <= 0) return answer;
      answer.append(buffer, static_cast<std::size_t>(count));
    }
    return std::nullopt;
  }
  // Whether the server has closed its side, without waiting.
  bool closedByServer() {
    char byte = 0;
    // MSG_PEEK leaves any byte unread and MSG_DONTWAIT returns at once. A count of 0 means the
    // peer closed, and an error other than EAGAIN, such as a reset, also counts as closed. EAGAIN
    // means the connection is open with nothing to read.
    const ssize_t count = ::recv(fd_, &byte, 1, MSG_DONTWAIT | MSG_PEEK);
    return count == 0 || (count < 0 && errno != EAGAIN);
  }

 private:
  int fd_;
  bool connected_ = false;
};

// The status line is everything before the first CRLF. "(not closed)" marks a connection the
// server left open for the whole 30 s.
std::string statusLine(const std::optional<std::string>& answer) {
  return answer ? answer->substr(0, answer->find("\r\n")) : "(not closed)";
}

TEST(LoopbackServer, EngineAndHostCallsNeedTheTokenHeaderAlone) {
  ServedRouter served;
  auto client = served.client();
  const std::string token = served.server().token();
  // The token travels in the URL fragment, which a browser does not send in its requests.
  EXPECT_EQ(served.server().url(), "http://127.0.0.1:" + std::to_string(served.server().port()) + "/#token=" + token);
  EXPECT_EQ(token.size(), 64u);

  // Same length as the real token, so only the content differs.
  const std::string wrong(token.size(), '0');
  // A cookie or a query parameter is sent along by whatever page the browser shows: neither counts.
  const std::vector<std::pair<std::string, httplib::Headers>> refusedCalls{
      {"/ipc/app/name", {}},
      {"/ipc/app/name", {{"X-Vellora-Token", wrong}}},
      {"/ipc/app/name", {{"Cookie", "vellora_token=" + token}}},
      {"/ipc/app/name?token=" + token, {}},
  };
  for (const auto& [path, headers] : refusedCalls) {
    auto refused = client.Post(path, headers, "{}", "application/json");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 403) << path;
    EXPECT_EQ(json::parse(refused->body)["error"], "Missing or wrong access token");
  }

  auto named = client.Post("/ipc/app/name", served.withToken(), "{}", "application/json");
  ASSERT_TRUE(named);
  EXPECT_EQ(named->status, 200);
  EXPECT_EQ(named->body, "\"Vellora\"");
  // Without an Access-Control-Allow-Origin header, a browser does not hand the answer to a page of
  // another origin.
  EXPECT_FALSE(named->has_header("Access-Control-Allow-Origin"));

  // The interface files hold no secret: a page loads without the token, then reads it from its
  // address's fragment.
  auto page = client.Get("/crop");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("<html"), std::string::npos);
  EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
}

TEST(LoopbackServer, CallsFromPagesOfOtherSitesAreRefusedBeforeAnyWork) {
  ServedRouter served;
  auto client = served.client();
  const std::string port = std::to_string(served.server().port());
  // One port above the server's, wrapping to 1 at 65535, so the Origin names the same host on
  // another port.
  const std::string otherPort = std::to_string(served.server().port() == 65535 ? 1 : served.server().port() + 1);
  const auto folder = served.sandbox().home() / "made";
  // mkdir is used so that whether a call did its work shows up on disk.
  const std::string mkdir = json{{"path", folder.string()}}.dump();

  // Each set carries the correct token, so any refusal comes from the Origin or Sec-Fetch-Site
  // value alone.
  const std::vector<httplib::Headers> foreign{
      {{"Origin", "http://127.0.0.1:" + otherPort}},
      {{"Origin", "http://localhost:" + otherPort}},
      {{"Origin", "null"}},
      {{"Origin", "http://evil.example"}},
      {{"Sec-Fetch-Site", "same-site"}},
      {{"Sec-Fetch-Site", "cross-site"}},
  };
  for (const auto& headers : foreign) {
    auto refused = client.Post("/ipc/fs/mkdir", served.withToken(headers), mkdir, "application/json");
    ASSERT_TRUE(refused);
    // Each header set has one entry, so begin() names the value that was tried.
    EXPECT_EQ(refused->status, 403) << headers.begin()->second;
  }
  // A body a page may send without asking (a form, a no-cors fetch) is not JSON to the door.
  for (const char* type : {"text/plain", "application/x-www-form-urlencoded", "multipart/form-data"}) {
    auto refused = client.Post("/ipc/fs/mkdir", served.withToken(), mkdir, type);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 400) << type;
  }
  // The folder is still absent, so none of the nine refused calls created it.
  EXPECT_FALSE(std::filesystem::exists(folder));

  // Same-origin headers and a charset parameter on the JSON type are accepted together.
  auto own = client.Post("/ipc/fs/mkdir",
                         served.withToken({{"Origin", "http://127.0.0.1:" + port}, {"Sec-Fetch-Site", "same-origin"}}),
                         mkdir, "application/json; charset=utf-8");
  ASSERT_TRUE(own);
  EXPECT_EQ(own->status, 200) << own->body;
  EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST(LoopbackServer, AnAddressWithTheTokenInItsQueryMovesItToTheFragmentOfAPathOfTheDoor) {
  ServedRouter served;
  auto client = served.client();
  const std::string token = served.server().token();
  // Each pair is a request target and its expected Location. The token moves from the query to the
  // fragment while other parameters stay. A target starting "//" or "/\", which could be read as
  // naming another host, is sent to "/" instead.
  const std::vector<std::pair<std::string, std::string>> redirects{
      {"/crop?token=" + token + "&tab=2", "/crop?tab=2#token=" + token},
      {"//evil.example/x?token=" + token, "/#token=" + token},
      {"/\\evil.example/x?token=" + token, "/#token=" + token},
  };
  for (const auto& [target, location] : redirects) {
    auto load = client.Get(target);
    ASSERT_TRUE(load);
    EXPECT_EQ(load->status, 303) << target;
    EXPECT_EQ(load->get_header_value("Location"), location);
    // No cookie is set, so the token is never sent back automatically.
    EXPECT_FALSE(load->has_header("Set-Cookie"));
  }
}

TEST(LoopbackServer, TheHostHeaderMustNameThisServerOnce) {
  ServedRouter served;
  auto client = served.client();
  const std::string port = std::to_string(served.server().port());
  // These hosts name another domain, leave out the port, give the wrong port, or start with
  // "localhost" but belong to another domain.
  for (const std::string& host : std::vector<std::string>{"evil.example:" + port, "127.0.0.1", "127.0.0.1:1",
                                                         "localhost.evil.example:" + port}) {
    auto refused = client.Post("/ipc/app/name", served.withToken({{"Host", host}}), "{}", "application/json");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 403) << host;
    EXPECT_EQ(json::parse(refused->body)["error"], "Host not allowed");
  }
  // localhost with the right port is accepted as well as 127.0.0.1.
  auto local = client.Post("/ipc/app/name", served.withToken({{"Host", "localhost:" + port}}), "{}", "application/json");
  ASSERT_TRUE(local);
  EXPECT_EQ(local->status, 200);

  // httplib sends a single Host header, so this raw request sends the correct one followed by a
  // second.
  RawConnection twice(served.server().port());
  ASSERT_TRUE(twice.send("GET /ipc/app/name HTTP/1.1\r\n" + served.hostHeader() + "Host: evil.example\r\n" +
                         served.tokenHeader() + "\r\n"));
  EXPECT_EQ(statusLine(twice.readToEnd()), "HTTP/1.1 403 Forbidden");
}

TEST(LoopbackServer, TestRoutesExistOnlyWhenTheDoorIsStartedWithThem) {
  // With TestRoutes::Off, all three test routes answer 404 even with the token.
  ServedRouter served(TestRoutes::Off);
  auto client = served.client();
  const std::string launch = json{{"args", {"x.pdf"}}, {"cwd", "/"}}.dump();
  EXPECT_EQ(client.Post("/__test/launch", served.withToken(), launch, "application/json")->status, 404);
  EXPECT_EQ(client.Post("/__test/dialogs", served.withToken(), R"({"open": ["/etc/hostname"]})", "application/json")->status, 404);
  EXPECT_EQ(client.Get("/__test/handles", served.withToken())->status, 404);
  auto read = client.Post("/ipc/fs/read_file", served.withToken(), R"({"path": "/etc/hostname"})", "application/json");
  // /etc/hostname lies outside the sandbox scope, so no test route has widened it.
  EXPECT_EQ(read->status, 403);
}

TEST(LoopbackServer, ScriptedDialogsAndBinaryBodies) {
  ServedRouter served;
  auto client = served.client();
  const auto picked = served.sandbox().outside() / "chosen.pdf";
  // Fifteen bytes including a NUL and 0xff. The explicit length keeps the string from stopping at
  // the NUL, and the read below must match byte for byte.
  testing::writeText(picked, std::string("%PDF-\0\xff binary", 15));

  // Without the token even a test route answers 403, and a non-string path answers 400.
  EXPECT_EQ(client.Post("/__test/dialogs", json{{"open", {picked.string()}}}.dump(), "application/json")->status, 403);
  EXPECT_EQ(client.Post("/__test/dialogs", served.withToken(), "{\"open\": [42]}", "application/json")->status, 400);
  ASSERT_EQ(client.Post("/__test/dialogs", served.withToken(), json{{"open", {picked.string()}}}.dump(),
                        "application/json")->status, 200);

  // This call takes the one queued answer. The next open finds nothing and answers null, as a
  // cancelled dialog does.
  auto chosen = client.Post("/ipc/dialog/open", served.withToken(), "{\"multiple\": false}", "application/json");
  EXPECT_EQ(json::parse(chosen->body), picked.string());
  auto read = client.Post("/ipc/fs/read_file", served.withToken(), json{{"path", picked.string()}}.dump(),
                          "application/json");
  EXPECT_EQ(read->body, std::string("%PDF-\0\xff binary", 15));
  // File reads come back as raw bytes, not as JSON.
  EXPECT_EQ(read->get_header_value("Content-Type"), "application/octet-stream");
  // Nothing queued any more: cancelled.
  EXPECT_EQ(client.Post("/ipc/dialog/open", served.withToken(), "{}", "application/json")->body, "null");

  // The file name is percent-decoded, so "a%20b.pdf" is stored as "a b.pdf". The session header
  // links the upload to the fetch below.
  auto session = served.withToken({{"X-Vellora-Session", "s1"}, {"X-File-Name", "a%20b.pdf"}});
  auto uploaded = client.Post("/api/files", session, read->body, "application/octet-stream");
  ASSERT_EQ(uploaded->status, 200) << uploaded->body;
  const std::string fileId = json::parse(uploaded->body)["fileId"];
  EXPECT_EQ(json::parse(uploaded->body)["name"], "a b.pdf");
  EXPECT_EQ(client.Get("/api/files/" + fileId, served.withToken({{"X-Vellora-Session", "s1"}}))->body, read->body);
}

TEST(LoopbackServer, OversizedHeadsAndBodiesAreRefusedBeforeTheyAreRead) {
  ServedRouter served;
  // The start of a well-formed request with host and token. Each case appends what makes it too
  // large or malformed.
  const std::string request = "POST /ipc/app/name HTTP/1.1\r\n" + served.hostHeader() + served.tokenHeader();
  std::string manyLines;
  // 101 filler lines on top of the Host and token lines.
  for (int i = 0; i < 101; ++i) manyLines += "X-Filler-" + std::to_string(i) + ": 1\r\n";
  // Too many lines or one 70 KiB line gives 431, and chunked encoding gives 411. A non-numeric
  // length or a bare LF inside a header gives 400. Without the token, even a huge declared body
  // answers 403. The two 413 answers arrive although no body byte is sent.
  const std::vector<std::pair<std::string, std::string>> cases{
      {request + manyLines + "\r\n", "HTTP/1.1 431 Request Header Fields Too Large"},
      {request + "X-Filler: " + std::string(70 * 1024, 'a') + "\r\n\r\n", "HTTP/1.1 431 Request Header Fields Too Large"},
      {request + "Transfer-Encoding: chunked\r\n\r\n", "HTTP/1.1 411 Length Required"},
      {request + "Content-Length: 1x\r\n\r\n", "HTTP/1.1 400 Bad Request"},
      {"GET /ipc/app/name HTTP/1.1\r\n" + served.hostHeader() + "X-Split: a\nb\r\n\r\n", "HTTP/1.1 400 Bad Request"},
      // Heads alone, their bodies never sent: the answer comes from the head.
      {"POST /ipc/app/name HTTP/1.1\r\n" + served.hostHeader() + "Content-Length: 900000000\r\n\r\n",
       "HTTP/1.1 403 Forbidden"},
      {request + "Content-Length: 17000000\r\n\r\n", "HTTP/1.1 413 Content Too Large"},
      {"POST /api/files HTTP/1.1\r\n" + served.hostHeader() + served.tokenHeader() + "Content-Length: 600000000\r\n\r\n",
       "HTTP/1.1 413 Content Too Large"},
  };
  for (const auto& [bytes, expected] : cases) {
    RawConnection connection(served.server().port());
    ASSERT_TRUE(connection.connected());
    connection.send(bytes);
    EXPECT_EQ(statusLine(connection.readToEnd()), expected) << bytes.substr(0, 120);
  }
  // After every bad connection, the server still answers a normal call.
  EXPECT_EQ(served.client().Post("/ipc/app/name", served.withToken(), "{}", "application/json")->status, 200);
}

TEST(LoopbackServer, DeeplyNestedJsonIsRefusedNamingTheLimit) {
  ServedRouter served;
  auto client = served.client();
  // The store accepts any JSON value, so only the nesting check can refuse the deep value.
  auto loaded = client.Post("/ipc/store/load", served.withToken(), R"({"file": "deep.json"})", "application/json");
  ASSERT_EQ(loaded->status, 200) << loaded->body;
  const auto rid = json::parse(loaded->body)["rid"];
  // 100,000 nested arrays. The error message must mention the limit of 64.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const std::string set = R"({"rid": )" + rid.dump() + R"(, "key": "k", "value": )" + deep + "}";
  auto refused = client.Post("/ipc/store/set", served.withToken(), set, "application/json");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 400);
  EXPECT_NE(json::parse(refused->body)["error"].get<std::string>().find("64"), std::string::npos);

  // 63 arrays inside the outer object make 64 levels in all. They are accepted and read back as
  // the same text.
  const std::string deepest = std::string(63, '[') + std::string(63, ']');
  const std::string allowed = R"({"rid": )" + rid.dump() + R"(, "key": "k", "value": )" + deepest + "}";
  EXPECT_EQ(client.Post("/ipc/store/set", served.withToken(), allowed, "application/json")->status, 200);
  auto got = client.Post("/ipc/store/get", served.withToken(), R"({"rid": )" + rid.dump() + R"(, "key": "k"})",
                         "application/json");
  ASSERT_TRUE(got);
  EXPECT_EQ(json::parse(got->body)["value"].dump(), deepest);
}

// Slow senders, idle connections and long polls hold no worker: a normal request is answered
// while all of them are still open.
TEST(LoopbackServer, SlowIdleAndWaitingClientsLeaveWorkersForOthers) {
  // Timeouts far beyond the test's length: what holds the connections open is the clients alone.
  const std::chrono::milliseconds hour(3600000);
  // The event wait and all three connection timeouts are an hour long.
  ServedRouter served(TestRoutes::On, hour, {hour, hour, hour});
  std::vector<std::unique_ptr<RawConnection>> held;
  // 200 connections that never send a byte.
  for (int i = 0; i < 200; ++i) held.push_back(std::make_unique<RawConnection>(served.server().port()));
  for (int i = 0; i < 40; ++i) {
    held.push_back(std::make_unique<RawConnection>(served.server().port()));
    // 40 connections stopped mid-head: a header name with no value and no line end.
    held.back()->send("POST /ipc/app/name HTTP/1.1\r\n" + served.hostHeader() + "X-Slow: ");
  }
  const std::string poll = R"({"after": 0})";
  std::vector<std::unique_ptr<httplib::Client>> pollers;  // outlive the polls that use them
  std::vector<std::future<httplib::Result>> polls;
  for (int i = 0; i < 40; ++i) {
    pollers.push_back(std::make_unique<httplib::Client>("127.0.0.1", served.server().port()));
    pollers.back()->set_read_timeout(90, 0);
    // Each poll runs on its own thread with its own client, so all 40 wait at the same time.
    polls.push_back(std::async(std::launch::async, [&, client = pollers.back().get()] {
      return client->Post("/ipc/event/next", served.withToken(), poll, "application/json");
    }));
  }
  // Long polls past the few that may wait are answered at once, with no events.
  const auto answered = [&] {
    return std::count_if(polls.begin(), polls.end(), [](auto& pending) {
      return pending.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
  };
  // Waits up to about 30 s for 32 of the 40 polls to come back. That leaves 8 still waiting, the
  // count checked below.
  for (int round = 0; round < 3000 && answered() < 32; ++round) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(answered(), 32);

  auto normal = served.client().Post("/ipc/app/name", served.withToken(), "{}", "application/json");
  ASSERT_TRUE(normal);
  EXPECT_EQ(normal->status, 200);
  // All 240 held connections are still open, so none was closed to make room for the normal call.
  const auto stillOpen = std::count_if(held.begin(), held.end(), [](const auto& c) { return !c->closedByServer(); });
  EXPECT_EQ(stillOpen, 240);
  EXPECT_EQ(40 - answered(), 8);
  // Releases the 8 waiting polls so every future completes before the server is destroyed.
  served.sandbox().router().stopWaiting();
  for (auto& pending : polls) pending.wait();
}

TEST(LoopbackServer, AClientThatStopsSendingIsDroppedAfterTheTimeout) {
  const std::chrono::milliseconds short_(200);
  // 200 ms for each of the three timeouts.
  ServedRouter served(TestRoutes::On, std::chrono::milliseconds(2000), {short_, short_, short_});
  RawConnection slowHead(served.server().port());
  // A head with no blank line to end it.
  slowHead.send("POST /ipc/app/name HTTP/1.1\r\n" + served.hostHeader());
  RawConnection slowBody(served.server().port());
  // A head promising 10 body bytes, followed by only 1.
  slowBody.send("POST /ipc/app/name HTTP/1.1\r\n" + served.hostHeader() + served.tokenHeader() +
                "Content-Type: application/json\r\nContent-Length: 10\r\n\r\n{");
  // Connects and sends nothing.
  RawConnection idle(served.server().port());
  // readToEnd returns once the door closes the connection; no answer is owed to either.
  EXPECT_EQ(slowHead.readToEnd(), std::optional<std::string>(""));
  EXPECT_EQ(slowBody.readToEnd(), std::optional<std::string>(""));
  EXPECT_EQ(idle.readToEnd(), std::optional<std::string>(""));
}

}  // namespace
}  // namespace vellora::bridge
