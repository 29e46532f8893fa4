#include <httplib.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <regex>
#include <string>
#include <thread>

#include "test_support.hpp"

extern char** environ;

namespace vellora::bridge {
namespace {

// `vellora-cli serve` as a child process with its standard output on a pipe.
class ServeProcess {
 public:
  explicit ServeProcess(const std::vector<std::string>& arguments) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<std::string> all{VELLORA_CLI_PATH, "serve"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& argument : all) argv.push_back(argument.data());
    argv.push_back(nullptr);
    EXPECT_EQ(posix_spawn(&pid_, VELLORA_CLI_PATH, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    output_ = ::fdopen(fds[0], "r");
  }
  ~ServeProcess() {
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (output_) std::fclose(output_);
  }

  std::string firstLine() {
    char line[512] = {};
    return std::fgets(line, sizeof line, output_) ? std::string(line) : std::string();
  }

  // The exit status after the signal, or -1 when the process was killed by it.
  int stopWith(int signal) {
    ::kill(pid_, signal);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    exited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The exit status once the process has ended within `bound` of the signal; -1 when it was
  // killed by the signal, -2 when it is still running then.
  int stopWithin(int signal, std::chrono::milliseconds bound) {
    ::kill(pid_, signal);
    const auto deadline = std::chrono::steady_clock::now() + bound;
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) return -2;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    exited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  FILE* output_ = nullptr;
  bool exited_ = false;
};

struct ServedAddress {
  int port = 0;
  std::string token;
};

ServedAddress addressOf(const std::string& firstLine) {
  std::smatch match;
  if (!std::regex_match(firstLine, match, std::regex(R"(http://127\.0\.0\.1:(\d+)/#token=([0-9a-f]{64})\n)"))) {
    ADD_FAILURE() << firstLine;
    return {};
  }
  return {std::stoi(match[1]), match[2]};
}

TEST(ServeCommand, PrintsItsAddressServesAndStopsCleanly) {
  testing::TempDir home;
  testing::ScopedEnv homeEnv("HOME", home.path().string());
  testing::ScopedEnv dataEnv("XDG_DATA_HOME", (home.path() / "data").string());
  for (int signal : {SIGTERM, SIGINT}) {
    ServeProcess serve({"--port", "0"});
    const auto address = addressOf(serve.firstLine());
    httplib::Client client("127.0.0.1", address.port);
    auto answer = client.Post("/ipc/app/version", {{"X-Vellora-Token", address.token}}, "{}", "application/json");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->body, "\"" VELLORA_VERSION "\"");
    EXPECT_EQ(serve.stopWith(signal), 0);
  }
}

// The page keeps an event long poll open all the time and browsers keep idle connections alive;
// neither may hold the door open after SIGTERM (the poll alone lasts 25 s).
TEST(ServeCommand, StopsAtOnceWhileALongPollIsOpen) {
  testing::TempDir home;
  testing::ScopedEnv homeEnv("HOME", home.path().string());
  testing::ScopedEnv dataEnv("XDG_DATA_HOME", (home.path() / "data").string());
  ServeProcess serve({});
  const auto address = addressOf(serve.firstLine());
  const httplib::Headers token{{"X-Vellora-Token", address.token}};

  httplib::Client idle("127.0.0.1", address.port);
  idle.set_keep_alive(true);
  ASSERT_TRUE(idle.Post("/ipc/app/name", token, "{}", "application/json"));

  httplib::Client polling("127.0.0.1", address.port);
  polling.set_read_timeout(60, 0);
  auto poll = std::async(std::launch::async, [&] {
    return polling.Post("/ipc/event/next", token, R"({"after": 0})", "application/json");
  });
  ASSERT_EQ(poll.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);  // the poll waits

  EXPECT_EQ(serve.stopWithin(SIGTERM, std::chrono::seconds(3)), 0);
  poll.wait();
}

}  // namespace
}  // namespace vellora::bridge
