#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "launch_message.hpp"
#include "bridge/services/file_descriptor.hpp"

namespace vellora::desktop {

class SingleInstanceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One running instance per application identifier and user. The first process holds an
// exclusive lock and listens on a Unix socket in the user's runtime folder; a later process
// finds the lock taken, sends its launch request over the socket and ends.
//
// The lock (not the socket file) decides who runs, so a socket left behind by a crashed
// process is simply replaced. Peers of another user are refused in both directions.
class SingleInstanceGuard {
 public:
  // Runs on the guard's listener thread, once per second start; the second process waits
  // until it has returned.
  using SecondLaunchHandler = std::function<void(const LaunchRequest&)>;

  // Returns the guard of the running instance, or nullptr after `self` was handed over to
  // the instance that already runs. Throws SingleInstanceError when neither is possible.
  static std::unique_ptr<SingleInstanceGuard> claim(const std::string& applicationId,
                                                    const LaunchRequest& self,
                                                    SecondLaunchHandler onSecondLaunch);

  ~SingleInstanceGuard();
  SingleInstanceGuard(const SingleInstanceGuard&) = delete;
  SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;

  const std::filesystem::path& socketPath() const { return socketPath_; }

 private:
  SingleInstanceGuard(bridge::FileDescriptor lock, bridge::FileDescriptor listening, std::filesystem::path socketPath,
                      SecondLaunchHandler onSecondLaunch);
  void listen();
  void serve(const bridge::FileDescriptor& connection);

  bridge::FileDescriptor lock_;
  bridge::FileDescriptor listening_;
  bridge::FileDescriptor wakeRead_;
  bridge::FileDescriptor wakeWrite_;
  std::filesystem::path socketPath_;
  SecondLaunchHandler onSecondLaunch_;
  std::thread listener_;
};

// $XDG_RUNTIME_DIR when usable, else a private folder /tmp/<applicationId>-<uid> (created
// with mode 0700 and checked to be ours, since /tmp is shared).
std::filesystem::path singleInstanceDirectory(const std::string& applicationId);

}  // namespace vellora::desktop
