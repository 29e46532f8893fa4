#include "bridge/services/file_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>
#include <system_error>

namespace vellora::bridge {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void throwErrno(const std::string& what, const fs::path& path) {
  throw std::system_error(errno, std::generic_category(), what + " " + path.string());
}

// Closes the descriptor when the scope ends.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() { close(); }

  int get() const { return fd_; }
  // Returns false when closing reported a write error.
  bool close() {
    if (fd_ < 0) return true;
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0;
  }

 private:
  int fd_;
};

// Removes the temporary file unless the write went through.
class TemporaryFile {
 public:
  explicit TemporaryFile(fs::path path) : path_(std::move(path)) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (!kept_) ::unlink(path_.c_str());
  }
  const fs::path& path() const { return path_; }
  void keep() { kept_ = true; }

 private:
  fs::path path_;
  bool kept_ = false;
};

std::string randomSuffix() {
  thread_local std::mt19937_64 generator{std::random_device{}()};
  return std::to_string(generator());
}

// A hidden name beside the target; shortened so that a long file name leaves room for the suffix.
std::string temporaryName(const fs::path& target) {
  std::string name(".");
  name.append(target.filename().string(), 0, 200);
  name.append(".").append(randomSuffix()).append(".tmp");
  return name;
}

void writeAll(int fd, std::span<const std::uint8_t> bytes, const fs::path& path) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      throwErrno("Cannot write", path);
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
}

void syncFolder(const fs::path& folder) {
  FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() >= 0) ::fsync(fd.get());  // best effort: the rename itself already happened
}

}  // namespace

std::vector<std::uint8_t> readWholeFile(const fs::path& path) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) throwErrno("Cannot read", path);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) throwErrno("Cannot read", path);
  if (S_ISDIR(info.st_mode)) throw std::system_error(EISDIR, std::generic_category(), "Cannot read " + path.string());

  std::vector<std::uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  std::uint8_t buffer[1 << 16];
  for (;;) {
    const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR) continue;
      throwErrno("Cannot read", path);
    }
    if (count == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + count);
  }
  return bytes;
}

void writeFileAtomically(const fs::path& path, std::span<const std::uint8_t> bytes, Durability durability) {
  writeFileAtomically(path, [bytes](const ByteWriter& write) { write(bytes); }, durability);
}

void writeFileAtomically(const fs::path& path, const std::function<void(const ByteWriter&)>& produce,
                         Durability durability) {
  const fs::path folder = path.parent_path();
  struct stat existing {};
  const bool replacing = ::stat(path.c_str(), &existing) == 0;
  if (replacing && S_ISDIR(existing.st_mode)) {
    throw std::system_error(EISDIR, std::generic_category(), "Cannot write " + path.string());
  }

  int rawFd = -1;
  fs::path temporaryPath;
  do {
    temporaryPath = folder / temporaryName(path);
    rawFd = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  } while (rawFd < 0 && errno == EEXIST);
  if (rawFd < 0) throwErrno("Cannot write", path);

  TemporaryFile temporary(temporaryPath);
  FileDescriptor fd(rawFd);
  if (replacing) ::fchmod(fd.get(), existing.st_mode & 07777);
  produce([&fd, &path](std::span<const std::uint8_t> bytes) { writeAll(fd.get(), bytes, path); });
  if (durability == Durability::Synced && ::fsync(fd.get()) != 0) throwErrno("Cannot write", path);
  if (!fd.close()) throwErrno("Cannot write", path);
  if (::rename(temporary.path().c_str(), path.c_str()) != 0) throwErrno("Cannot write", path);
  temporary.keep();
  if (durability == Durability::Synced) syncFolder(folder);
}

}  // namespace vellora::bridge
