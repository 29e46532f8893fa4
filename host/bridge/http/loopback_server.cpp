#include "bridge/http/loopback_server.hpp"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/http/access_token.hpp"
#include "bridge/services/launch_files.hpp"

namespace vellora::bridge {

namespace {

constexpr const char* kLoopbackAddress = "127.0.0.1";
constexpr const char* kCookieName = "vellora_token";
constexpr const char* kDialogScriptPath = "/__test/dialogs";
constexpr const char* kLaunchPath = "/__test/launch";
constexpr const char* kHandlesPath = "/__test/handles";
// Long-polls hold a thread each, so keep more threads than cores.
constexpr std::size_t kServerThreads = 32;

// Bodies go out through a sized content provider because httplib would otherwise Brotli-compress
// every script and JSON answer per request: on loopback that costs a second per page load and
// saves nothing.
void answer(httplib::Response& out, Response response) {
  out.status = response.status;
  for (const auto& [name, value] : response.headers) out.set_header(name.c_str(), value);
  if (response.body.empty()) {
    out.set_content("", 0, response.contentType.c_str());
    return;
  }
  auto body = std::make_shared<const std::vector<std::uint8_t>>(std::move(response.body));
  out.set_content_provider(body->size(), response.contentType.c_str(),
                           [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                             return sink.write(reinterpret_cast<const char*>(body->data()) + offset, length);
                           });
}

void refuse(httplib::Response& out, const std::string& message) { answer(out, Response::error(403, message)); }

std::string lowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string cookieValue(const httplib::Request& request, std::string_view name) {
  const std::string header = request.get_header_value("Cookie");
  std::string_view rest = header;
  while (!rest.empty()) {
    const auto end = std::min(rest.find(';'), rest.size());
    std::string_view pair = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
    const auto equals = pair.find('=');
    if (equals != std::string_view::npos && pair.substr(0, equals) == name) return std::string(pair.substr(equals + 1));
  }
  return {};
}

// The raw request target split into its still percent-encoded path and query.
std::pair<std::string, std::string> splitTarget(const std::string& target) {
  const auto question = target.find('?');
  if (question == std::string::npos) return {target, {}};
  return {target.substr(0, question), target.substr(question + 1)};
}

std::string withoutTokenParameter(const std::string& query) {
  std::string kept;
  std::string_view rest = query;
  while (!rest.empty()) {
    const auto end = std::min(rest.find('&'), rest.size());
    const std::string_view item = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    if (item == "token" || item.starts_with("token=")) continue;
    if (!kept.empty()) kept += '&';
    kept += item;
  }
  return kept;
}

// httplib keeps the thread of an idle kept-alive connection waiting for its next request for
// seconds, without noticing that the listener has closed. Shutting down the process's sockets
// that were accepted on `port` (bound to it and connected to a peer) ends those waits at once.
void dropAcceptedConnections(int port) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    int fd = -1;
    const auto name = entry.path().filename().string();
    if (std::from_chars(name.data(), name.data() + name.size(), fd).ec != std::errc()) continue;
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0 || local.sin_family != AF_INET ||
        ntohs(local.sin_port) != port) {
      continue;
    }
    sockaddr_in peer{};
    length = sizeof peer;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) == 0) ::shutdown(fd, SHUT_RDWR);
  }
}

Request bridgeRequest(const httplib::Request& in) {
  Request request;
  request.method = in.method;
  request.path = splitTarget(in.target).first;
  for (const auto& [name, value] : in.params) request.query.emplace(name, value);
  for (const auto& [name, value] : in.headers) request.headers[lowerCase(name)] = value;
  request.body.assign(in.body.begin(), in.body.end());
  return request;
}

}  // namespace

struct LoopbackServer::State {
  State(Router& router, ScriptedPlatform& platform) : router(router), platform(platform), token(newAccessToken()) {}

  bool hostAllowed(const httplib::Request& request) const {
    const std::string host = lowerCase(request.get_header_value("Host"));
    const std::string portText = std::to_string(port);
    return host == std::string(kLoopbackAddress).append(":").append(portText) ||
           host == std::string("localhost:").append(portText);
  }

  // Runs before the body is read, so refused requests cost nothing.
  httplib::Server::HandlerResponse gate(const httplib::Request& request, httplib::Response& response) {
    if (!hostAllowed(request)) {
      refuse(response, "Host not allowed");
      return httplib::Server::HandlerResponse::Handled;
    }
    const bool pageLoadWithToken =
        request.method == "GET" && request.has_param("token") && tokensEqual(request.get_param_value("token"), token);
    if (pageLoadWithToken) {
      // Keep the token in an HttpOnly cookie and out of the address bar and history.
      const auto [path, query] = splitTarget(request.target);
      const std::string rest = withoutTokenParameter(query);
      response.set_header("Set-Cookie", std::string(kCookieName) + "=" + token + "; Path=/; HttpOnly; SameSite=Strict");
      response.set_redirect(rest.empty() ? path : path + "?" + rest, 303);
      return httplib::Server::HandlerResponse::Handled;
    }
    const bool authorised = tokensEqual(request.get_header_value("X-Vellora-Token"), token) ||
                            tokensEqual(cookieValue(request, kCookieName), token);
    if (!authorised) {
      refuse(response, "Missing or wrong access token");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  }

  // A later start of the desktop program, as the single-instance guard hands it over:
  // {"args": [...], "cwd": "..."}, the arguments without the program's name.
  void launch(const httplib::Request& in, httplib::Response& out) {
    const auto body = nlohmann::json::parse(in.body, nullptr, false);
    std::vector<std::string> args;
    try {
      if (!body.is_object() || !body.contains("cwd") || !body["cwd"].is_string()) throw std::invalid_argument("");
      args = body.at("args").get<std::vector<std::string>>();
    } catch (const std::exception&) {
      answer(out, Response::error(400, R"(Expected {"args": [string, ...], "cwd": string})"));
      return;
    }
    router.openFiles(launchFilePaths(args, body["cwd"].get<std::string>()));
    answer(out, Response::json("null"));
  }

  // What the engine holds and the process's open file descriptors, for leak checks under load.
  void handles(httplib::Response& out) {
    auto counts = router.handleCounts();
    std::error_code error;
    std::size_t descriptors = 0;
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd", error); !error && it != decltype(it)(); it.increment(error)) {
      ++descriptors;
    }
    counts["openDescriptors"] = descriptors;
    answer(out, Response::json(counts.dump()));
  }

  void serve(const httplib::Request& in, httplib::Response& out) {
    if (in.method == "POST" && splitTarget(in.target).first == kLaunchPath) return launch(in, out);
    if (in.method == "GET" && splitTarget(in.target).first == kHandlesPath) return handles(out);
    if (in.method == "POST" && splitTarget(in.target).first == kDialogScriptPath) {
      const auto script = nlohmann::json::parse(in.body, nullptr, false);
      try {
        if (script.is_discarded()) throw std::invalid_argument("Invalid JSON body");
        platform.queueAnswers(script);
      } catch (const std::invalid_argument& e) {
        answer(out, Response::error(400, e.what()));
        return;
      }
      answer(out, Response::json("null"));
      return;
    }
    answer(out, router.handle(bridgeRequest(in)));
  }

  Router& router;
  ScriptedPlatform& platform;
  const std::string token;
  int port = 0;
  httplib::Server server;

  std::mutex mutex;
  std::condition_variable runEnded;
  bool running = false;
  bool stopRequested = false;
};

LoopbackServer::LoopbackServer(Router& router, ScriptedPlatform& platform, int port)
    : state_(std::make_unique<State>(router, platform)) {
  auto& server = state_->server;
  server.new_task_queue = [] { return new httplib::ThreadPool(kServerThreads); };
  server.set_pre_routing_handler(
      [state = state_.get()](const httplib::Request& request, httplib::Response& response) {
        return state->gate(request, response);
      });
  const auto handler = [state = state_.get()](const httplib::Request& in, httplib::Response& out) {
    state->serve(in, out);
  };
  server.Get(".*", handler);
  server.Post(".*", handler);
  server.Put(".*", handler);
  server.Patch(".*", handler);
  server.Delete(".*", handler);
  server.Options(".*", handler);

  if (port == 0) {
    state_->port = server.bind_to_any_port(kLoopbackAddress);
  } else if (server.bind_to_port(kLoopbackAddress, port)) {
    state_->port = port;
  } else {
    state_->port = -1;
  }
  if (state_->port <= 0) {
    throw std::runtime_error("Cannot listen on " + std::string(kLoopbackAddress) + ":" + std::to_string(port));
  }
}

LoopbackServer::~LoopbackServer() { stop(); }

int LoopbackServer::port() const { return state_->port; }

const std::string& LoopbackServer::token() const { return state_->token; }

std::string LoopbackServer::url() const {
  return "http://" + std::string(kLoopbackAddress) + ":" + std::to_string(state_->port) + "/?token=" + state_->token;
}

void LoopbackServer::run() {
  {
    std::lock_guard lock(state_->mutex);
    if (state_->stopRequested) return;
    state_->running = true;
  }
  state_->server.listen_after_bind();
  {
    std::lock_guard lock(state_->mutex);
    state_->running = false;
  }
  state_->runEnded.notify_all();
}

void LoopbackServer::stop() {
  std::unique_lock lock(state_->mutex);
  state_->stopRequested = true;
  // run() returns once every connection's thread has ended: answer the long polls they hold.
  state_->router.stopWaiting();
  // The server may not be listening yet when run() has just started: ask until it returns.
  while (state_->running) {
    lock.unlock();
    state_->server.stop();
    dropAcceptedConnections(state_->port);
    lock.lock();
    state_->runEnded.wait_for(lock, std::chrono::milliseconds(20), [&] { return !state_->running; });
  }
}

}  // namespace vellora::bridge
