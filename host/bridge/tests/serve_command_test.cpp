#include <httplib.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <regex>
#include <string>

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

 private:
  pid_t pid_ = -1;
  FILE* output_ = nullptr;
  bool exited_ = false;
};

TEST(ServeCommand, PrintsItsAddressServesAndStopsCleanly) {
  testing::TempDir home;
  testing::ScopedEnv homeEnv("HOME", home.path().string());
  testing::ScopedEnv dataEnv("XDG_DATA_HOME", (home.path() / "data").string());
  for (int signal : {SIGTERM, SIGINT}) {
    ServeProcess serve({"--port", "0"});
    const std::string line = serve.firstLine();
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match, std::regex(R"(http://127\.0\.0\.1:(\d+)/\?token=([0-9a-f]{64})\n)")))
        << line;
    httplib::Client client("127.0.0.1", std::stoi(match[1]));
    auto answer = client.Post("/ipc/app/version", {{"X-Vellora-Token", match[2]}}, "{}", "application/json");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->body, "\"1.6.0\"");
    EXPECT_EQ(serve.stopWith(signal), 0);
  }
}

}  // namespace
}  // namespace vellora::bridge
