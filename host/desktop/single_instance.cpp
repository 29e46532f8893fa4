/*
 * Keeps one running process per user and application, and passes later launches to it. claim()
 * takes a non-blocking flock on a lock file in a private per-user folder. The winner binds a Unix
 * socket next to it and starts a listener thread. A process that loses the lock connects to that
 * socket, sends its encoded LaunchRequest, half-closes and waits for a one-byte acknowledgement.
 * The listener accepts connections from the same user one at a time and runs the handler on its
 * own thread. The destructor wakes it through a pipe, joins it and removes the socket.
 */
#include "single_instance.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace vellora::desktop {
namespace {

using namespace std::chrono_literals;

// How long a second start keeps trying to reach an instance that holds the lock but has not
// bound its socket yet, and how long either side waits for the other to talk.
constexpr auto kConnectPatience = 5s;
constexpr auto kConnectRetryPause = 50ms;
// Two seconds, applied to both sending and receiving so a stalled peer ends a transfer with an
// error.
constexpr timeval kIoTimeout{2, 0};

[[noreturn]] void fail(const std::string& what) {
  // strerror(errno) describes the last failed call, so fail() must come right after that call.
  throw SingleInstanceError("single-instance guard: " + what + ": " + std::strerror(errno));
}

bool isPrivateDirectory(const std::filesystem::path& dir) {
  struct stat info{};
  // lstat does not follow symlinks, so a link to a folder fails the folder test. `& 077` must be
  // zero: 0700 passes, while 0750 or 0755 fails.
  return ::lstat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
         (info.st_mode & 077) == 0;
}

sockaddr_un socketAddress(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string text = path.string();
  // sun_path must also hold the terminating NUL, so a path exactly as long as the array is
  // refused.
  if (text.size() >= sizeof address.sun_path) {
    throw SingleInstanceError("single-instance guard: socket path too long: " + text);
  }
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  return address;
}

bool peerIsSameUser(int fd) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  // SO_PEERCRED gives the credentials of the process at the other end of the connected socket, for
  // both the client and the server check.
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
         credentials.uid == ::getuid();
}

void setIoTimeouts(int fd) {
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &kIoTimeout, sizeof kIoTimeout);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &kIoTimeout, sizeof kIoTimeout);
}

bool writeAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    // MSG_NOSIGNAL makes a closed peer give EPIPE, not a SIGPIPE that would end the process.
    // Partial sends move the pointer on and loop.
    const ssize_t written = ::send(fd, data, size, MSG_NOSIGNAL);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// Reads until the peer closes its side; empty when it sends too much or stalls.
std::optional<std::vector<std::uint8_t>> readToEnd(int fd) {
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[4096];
  for (;;) {
    const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
    if (got < 0 && errno == EINTR) continue;
    // This includes the timeout: recv fails with EAGAIN after kIoTimeout without data, so a silent
    // peer gives nullopt.
    if (got < 0) return std::nullopt;
    if (got == 0) return bytes;
    // The limit is checked before appending, so the buffer never grows beyond
    // kMaxLaunchRequestBytes.
    if (bytes.size() + static_cast<std::size_t>(got) > kMaxLaunchRequestBytes) return std::nullopt;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
}

bridge::FileDescriptor newSocket() {
  bridge::FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd.valid()) fail("cannot create socket");
  return fd;
}

// Connects to the running instance, retrying while it is still starting up.
bridge::FileDescriptor connectToRunningInstance(const std::filesystem::path& socketPath) {
  const sockaddr_un address = socketAddress(socketPath);
  const auto deadline = std::chrono::steady_clock::now() + kConnectPatience;
  for (;;) {
    // Each attempt uses a fresh socket. With a 5 s deadline and 50 ms pauses, that is roughly a
    // hundred attempts.
    bridge::FileDescriptor fd = newSocket();
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
      return fd;
    }
    if (std::chrono::steady_clock::now() >= deadline) fail("the running instance does not answer");
    std::this_thread::sleep_for(kConnectRetryPause);
  }
}

void handOver(const std::filesystem::path& socketPath, const LaunchRequest& self) {
  const bridge::FileDescriptor fd = connectToRunningInstance(socketPath);
  if (!peerIsSameUser(fd.get())) {
    throw SingleInstanceError("single-instance guard: the socket belongs to another user");
  }
  setIoTimeouts(fd.get());
  const auto message = encodeLaunchRequest(self);
  if (!writeAll(fd.get(), message.data(), message.size())) fail("cannot send the launch request");
  ::shutdown(fd.get(), SHUT_WR);
  // The running instance answers one byte once it has handled the request; waiting for it
  // means the request has been reported by the time this process ends.
  std::uint8_t ack = 0;
  // The result is not checked: an acknowledgement, a close without one, or a timeout all end the
  // wait.
  while (::recv(fd.get(), &ack, 1, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

std::filesystem::path singleInstanceDirectory(const std::string& applicationId) {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    const std::filesystem::path dir(runtime);
    // XDG_RUNTIME_DIR is used only if it is absolute and passes the same ownership and permission
    // test.
    if (dir.is_absolute() && isPrivateDirectory(dir)) return dir;
  }
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / (applicationId + "-" + std::to_string(::getuid()));
  // EEXIST is accepted, but the check below still rejects a folder another user made or one with
  // wider permissions.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) fail("cannot create " + dir.string());
  if (!isPrivateDirectory(dir)) {
    throw SingleInstanceError("single-instance guard: " + dir.string() +
                              " is not a private folder of this user");
  }
  return dir;
}

std::unique_ptr<SingleInstanceGuard> SingleInstanceGuard::claim(const std::string& applicationId,
                                                                const LaunchRequest& self,
                                                                SecondLaunchHandler onSecondLaunch) {
  const std::filesystem::path dir = singleInstanceDirectory(applicationId);
  const std::filesystem::path socketPath = dir / (applicationId + ".sock");
  const std::filesystem::path lockPath = dir / (applicationId + ".lock");

  // O_NOFOLLOW refuses a symlink planted in place of the lock file.
  bridge::FileDescriptor lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!lock.valid()) fail("cannot open " + lockPath.string());
  if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
    // EWOULDBLOCK means another process holds the lock. This one hands over its request and
    // returns nullptr, and the caller should exit.
    if (errno != EWOULDBLOCK) fail("cannot lock " + lockPath.string());
    handOver(socketPath, self);
    return nullptr;
  }

  // We hold the lock, so any socket file present was left by a process that has ended.
  ::unlink(socketPath.c_str());
  bridge::FileDescriptor listening = newSocket();
  const sockaddr_un address = socketAddress(socketPath);
  if (::bind(listening.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    fail("cannot bind " + socketPath.string());
  }
  ::chmod(socketPath.c_str(), 0600);
  // A backlog of 8 queues that many waiting launches while serve() handles one.
  if (::listen(listening.get(), 8) != 0) fail("cannot listen on " + socketPath.string());
  return std::unique_ptr<SingleInstanceGuard>(new SingleInstanceGuard(
      std::move(lock), std::move(listening), socketPath, std::move(onSecondLaunch)));
}

SingleInstanceGuard::SingleInstanceGuard(bridge::FileDescriptor lock, bridge::FileDescriptor listening,
                                         std::filesystem::path socketPath,
                                         SecondLaunchHandler onSecondLaunch)
    : lock_(std::move(lock)),
      listening_(std::move(listening)),
      socketPath_(std::move(socketPath)),
      onSecondLaunch_(std::move(onSecondLaunch)) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) fail("cannot create pipe");
  wakeRead_ = bridge::FileDescriptor(fds[0]);
  wakeWrite_ = bridge::FileDescriptor(fds[1]);
  // The thread starts last, after every member it reads is set.
  listener_ = std::thread([this] { listen(); });
}

SingleInstanceGuard::~SingleInstanceGuard() {
  const std::uint8_t stop = 1;
  // One byte on the pipe makes poll() return in listen(), so join() does not wait forever.
  [[maybe_unused]] const ssize_t ignored = ::write(wakeWrite_.get(), &stop, 1);
  listener_.join();
  // Remove the socket while still holding the lock, so a successor's socket is never removed.
  ::unlink(socketPath_.c_str());
}

void SingleInstanceGuard::listen() {
  pollfd watched[2] = {{listening_.get(), POLLIN, 0}, {wakeRead_.get(), POLLIN, 0}};
  for (;;) {
    // The timeout of -1 waits without limit; only a connection or the wake pipe ends the wait.
    if (::poll(watched, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Any event on the pipe, data or hang-up, stops the loop before more connections are accepted.
    if (watched[1].revents != 0) return;
    if (watched[0].revents & POLLIN) {
      const bridge::FileDescriptor connection(::accept4(listening_.get(), nullptr, nullptr, SOCK_CLOEXEC));
      // Connections are served one after another on this thread, and each is closed when
      // `connection` goes out of scope.
      if (connection.valid()) serve(connection);
    }
  }
}

void SingleInstanceGuard::serve(const bridge::FileDescriptor& connection) {
  if (!peerIsSameUser(connection.get())) return;
  setIoTimeouts(connection.get());
  const auto bytes = readToEnd(connection.get());
  if (!bytes) return;
  const auto request = decodeLaunchRequest(*bytes);
  if (!request) return;
  // The handler runs on the listener thread, not on the GTK main thread.
  onSecondLaunch_(*request);
  const std::uint8_t ack = 1;
  // The acknowledgement follows the handler, so the second process exits only after its request
  // was handled. Refused or malformed requests close without it.
  writeAll(connection.get(), &ack, 1);
}

}  // namespace vellora::desktop
