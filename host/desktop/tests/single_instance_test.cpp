// Starts real processes of the guard's probe program and checks what they do to each other.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "single_instance.hpp"

extern char** environ;

namespace vellora::desktop {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Path of the probe executable, supplied at build time; it is both the program spawned and
// argv[0].
const char* const kProbe = VELLORA_SINGLE_INSTANCE_PROBE;

// One child process with its standard output on a pipe.
class Child {
 public:
  Child(const std::vector<std::string>& args, const std::vector<std::string>& environment,
        const fs::path& workingDirectory) {
    int pipeFds[2];
    // Both ends are close-on-exec, so the child keeps only the copy that dup2 places on its
    // standard output.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    pipe_ = bridge::FileDescriptor(pipeFds[0]);
    // writeEnd is closed when the constructor returns, so the parent holds only the read end; once
    // the child's output closes, read returns 0.
    bridge::FileDescriptor writeEnd(pipeFds[1]);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), STDOUT_FILENO);
    // The child starts in the given folder, which is the working directory the probe reports in
    // its launch request.
    posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    // The environment is passed explicitly, so the child sees only the entries given here and
    // nothing inherited from the test.
    const int error = ::posix_spawn(&pid_, kProbe, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) throw std::runtime_error("posix_spawn failed");
  }

  ~Child() {
    // A child whose exit was already collected is left alone; any other child is killed and
    // reaped, so no probe outlives its test.
    if (!exitCode_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  // Reads until `expected` was printed, the child closed its output or the time is up, and
  // returns everything printed so far.
  std::string readUntil(const std::string& expected, std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    // Stops as soon as the expected text appears anywhere in the output collected so far, even
    // text read by an earlier call.
    while (!closed_ && output_.find(expected) == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd watched{pipe_.get(), POLLIN, 0};
      // The time left is computed again on each pass, so the total wait stays within `patience`; a
      // poll timeout or error ends the loop.
      if (left <= 0ms || ::poll(&watched, 1, static_cast<int>(left.count())) <= 0) break;
      char chunk[512];
      const ssize_t got = ::read(pipe_.get(), chunk, sizeof chunk);
      // Zero means end of file; an error is treated the same way, so later calls return at once.
      if (got <= 0) closed_ = true;
      else output_.append(chunk, static_cast<std::size_t>(got));
    }
    return output_;
  }

  // Everything printed by a child that has ended.
  std::string allOutput() { return readUntil("\x01never printed", 5s); }

  std::optional<int> waitExit(std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!exitCode_ && std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        // A child ended by a signal is reported as 128 plus the signal number, e.g. SIGKILL (9)
        // gives 137.
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      } else {
        std::this_thread::sleep_for(20ms);
      }
    }
    return exitCode_;
  }

  void killHard() {
    ::kill(pid_, SIGKILL);
    // Collects the exit, so the destructor does not signal the process again.
    waitExit(5s);
  }

 private:
  pid_t pid_ = -1;
  bridge::FileDescriptor pipe_;
  std::string output_;
  bool closed_ = false;
  std::optional<int> exitCode_;
};

class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the XXXXXX in place, so the pattern has to be a writable array.
    char pattern[] = "/tmp/vellora-single-instance-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
    runtimeDir_ = root_ / "runtime";
    workDir_ = root_ / "work dir";
    fs::create_directories(runtimeDir_);
    // Mode 0700 makes the folder as private as a real runtime folder.
    fs::permissions(runtimeDir_, fs::perms::owner_all, fs::perm_options::replace);
    fs::create_directories(workDir_);
    // Short: the socket path must fit a Unix socket address.
    appId_ = "t.vellora." + std::to_string(::getpid());
  }
  void TearDown() override { fs::remove_all(root_); }

  std::unique_ptr<Child> start(const std::vector<std::string>& extraArgs, bool withRuntimeDir = true) {
    std::vector<std::string> args = {kProbe, appId_};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    // Only PATH and, when wanted, XDG_RUNTIME_DIR are given, so the user's own runtime folder is
    // never touched.
    std::vector<std::string> environment = {"PATH=/usr/bin:/bin"};
    if (withRuntimeDir) environment.push_back("XDG_RUNTIME_DIR=" + runtimeDir_.string());
    return std::make_unique<Child>(args, environment, workDir_);
  }

  // The probe passes its whole argv, so the report lists the probe path and the application id
  // ahead of the extra arguments, and the CWD is workDir_ because Child starts there.
  std::string expectedReport(const std::vector<std::string>& extraArgs) const {
    std::vector<std::string> args = {kProbe, appId_};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    return "🔄 Single instance: Second launch detected\n   Args: " + formatArgumentList(args) +
           "\n   CWD: " + workDir_.string() + "\n";
  }

  fs::path root_, runtimeDir_, workDir_;
  std::string appId_;
};

TEST_F(SingleInstanceTest, SecondStartHandsOverAndEnds) {
  const auto first = start({});
  ASSERT_NE(first->readUntil("primary\n", 5s).find("primary\n"), std::string::npos);
  // The socket is named after the application id with ".sock", inside the runtime folder.
  EXPECT_TRUE(fs::exists(runtimeDir_ / (appId_ + ".sock")));

  const auto second = start({"--second-arg", "with \"quotes\""});
  // The second process exits 0 only after the first one's handler has run; the probe's first
  // instance then exits too, since it waits for a single report.
  EXPECT_EQ(second->waitExit(10s), 0);
  EXPECT_EQ(first->waitExit(5s), 0);
  EXPECT_EQ(first->allOutput(), "primary\n" + expectedReport({"--second-arg", "with \"quotes\""}));
  // A normal exit runs the guard's destructor, which removes the socket file.
  EXPECT_FALSE(fs::exists(runtimeDir_ / (appId_ + ".sock"))) << "socket removed at exit";
}

TEST_F(SingleInstanceTest, SocketLeftByCrashedInstanceIsReplaced) {
  const auto crashed = start({});
  ASSERT_NE(crashed->readUntil("primary\n", 5s).find("primary\n"), std::string::npos);
  // SIGKILL runs no destructors, so the socket file is left behind while the lock goes with the
  // dead process.
  crashed->killHard();
  ASSERT_TRUE(fs::exists(runtimeDir_ / (appId_ + ".sock"))) << "a crash leaves the socket behind";

  const auto successor = start({});
  ASSERT_NE(successor->readUntil("primary\n", 5s).find("primary\n"), std::string::npos);
  const auto second = start({"again"});
  EXPECT_EQ(second->waitExit(10s), 0);
  EXPECT_NE(successor->readUntil("CWD:", 5s).find(expectedReport({"again"})), std::string::npos);
}

TEST_F(SingleInstanceTest, WithoutRuntimeDirUsesPrivateTemporaryFolder) {
  const auto first = start({}, false);
  ASSERT_NE(first->readUntil("primary\n", 5s).find("primary\n"), std::string::npos);
  // With no runtime folder, the guard falls back to <applicationId>-<uid> in the temporary folder,
  // and that folder has to be private to the owner.
  const fs::path folder = fs::temp_directory_path() / (appId_ + "-" + std::to_string(::getuid()));
  struct stat info{};
  ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  const auto second = start({"x"}, false);
  EXPECT_EQ(second->waitExit(10s), 0);
  EXPECT_NE(first->readUntil("CWD:", 5s).find(expectedReport({"x"})), std::string::npos);
  EXPECT_EQ(first->waitExit(5s), 0);
  fs::remove_all(folder);
}

TEST_F(SingleInstanceTest, RefusesSharedTemporaryFolder) {
  const fs::path folder = fs::temp_directory_path() / (appId_ + "-" + std::to_string(::getuid()));
  fs::create_directories(folder);
  // Mode 0777 lets any user write into the folder, which singleInstanceDirectory must refuse with
  // SingleInstanceError.
  fs::permissions(folder, fs::perms::all, fs::perm_options::replace);
  ::unsetenv("XDG_RUNTIME_DIR");
  EXPECT_THROW(singleInstanceDirectory(appId_), SingleInstanceError);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace vellora::desktop
