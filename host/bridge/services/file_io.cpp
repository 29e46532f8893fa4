/*
 * Reads whole files through open descriptors and writes files atomically. Every
 * writeFileAtomically overload ends in the WriteTarget one. It creates a fresh hidden name in the
 * opened folder, fills it through the produce callback, optionally fsyncs, closes it and renames
 * it over the target. TemporaryFile unlinks the temporary on every exit before keep(), so a throw
 * at any step leaves only the old file.
 */
#include "bridge/services/file_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace vellora::bridge {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void throwErrno(const std::string& what, const fs::path& path) {
  throw std::system_error(errno, std::generic_category(), what + " " + path.string());
}

// Removes the temporary file unless the write went through.
class TemporaryFile {
 public:
  TemporaryFile(int folder, std::string name) : folder_(folder), name_(std::move(name)) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    // An unlink failure is ignored, since the destructor cannot report it.
    if (!kept_) ::unlinkat(folder_, name_.c_str(), 0);
  }
  const std::string& name() const { return name_; }
  void keep() { kept_ = true; }

 private:
  int folder_;
  std::string name_;
  bool kept_ = false;
};

std::string randomSuffix() {
  // One generator per thread, so concurrent writes never share its state.
  thread_local std::mt19937_64 generator{std::random_device{}()};
  return std::to_string(generator());
}

// A hidden name beside the target; shortened so that a long file name leaves room for the suffix.
std::string temporaryName(const std::string& target) {
  std::string name(".");
  // At most 200 characters of the name are kept: "a.png" becomes ".a.png.<number>.tmp".
  name.append(target, 0, 200);
  name.append(".").append(randomSuffix()).append(".tmp");
  return name;
}

void writeAll(int fd, std::span<const std::uint8_t> bytes, const fs::path& path) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      // An interrupted write is retried, and a partial write only advances the span.
      if (errno == EINTR) continue;
      throwErrno("Cannot write", path);
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
}

std::vector<std::uint8_t> readAll(int fd, std::size_t expected, const fs::path& path) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(expected);
  // Reads in 64 KiB chunks until end of file; `expected` only reserves memory.
  std::uint8_t buffer[1 << 16];
  for (;;) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR) continue;
      throwErrno("Cannot read", path);
    }
    if (count == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + count);
  }
  return bytes;
}

}  // namespace

std::vector<std::uint8_t> readWholeFile(const fs::path& path) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) throwErrno("Cannot read", path);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) throwErrno("Cannot read", path);
  // Opening a directory read-only succeeds, so it is refused here explicitly.
  if (S_ISDIR(info.st_mode)) throw std::system_error(EISDIR, std::generic_category(), "Cannot read " + path.string());
  return readAll(fd.get(), static_cast<std::size_t>(info.st_size), path);
}

std::vector<std::uint8_t> readRegularFile(const FileDescriptor& fd, const fs::path& path, std::size_t maxBytes) {
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) throwErrno("Cannot read", path);
  if (!S_ISREG(info.st_mode)) throw std::runtime_error("Cannot read " + path.string() + ": not a regular file");
  // The limit is checked against the measured size before any byte is read. The message prints it
  // in MiB: 512 for the default, and 0 for limits below 1 MiB.
  if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
    throw std::runtime_error("Cannot read " + path.string() + ": the file is larger than " +
                             std::to_string(maxBytes >> 20) + " MB");
  }
  auto bytes = readAll(fd.get(), static_cast<std::size_t>(info.st_size), path);
  // The file may have grown since it was measured.
  if (bytes.size() > maxBytes) {
    throw std::runtime_error("Cannot read " + path.string() + ": the file is larger than " +
                             std::to_string(maxBytes >> 20) + " MB");
  }
  return bytes;
}

void writeFileAtomically(const fs::path& path, std::span<const std::uint8_t> bytes, Durability durability) {
  writeFileAtomically(path, [bytes](const ByteWriter& write) { write(bytes); }, durability);
}

void writeFileAtomically(const fs::path& path, const std::function<void(const ByteWriter&)>& produce,
                         Durability durability) {
  writeFileAtomically(writeTargetOf(path), produce, durability);
}

WriteTarget writeTargetOf(const fs::path& path) {
  const fs::path parent = path.parent_path();
  // A bare file name has an empty parent, so the current folder is opened.
  FileDescriptor folder(::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.valid()) throwErrno("Cannot write", path);
  return {std::move(folder), path.filename().string(), path};
}

void writeFileAtomically(const WriteTarget& target, const std::function<void(const ByteWriter&)>& produce,
                         Durability durability) {
  const FileDescriptor& folder = target.folder;
  const std::string& name = target.name;
  const fs::path& shownPath = target.path;
  struct stat existing {};
  // The stat follows symlinks, so a link to a directory is refused too. A found file's mode is
  // kept for later.
  const bool replacing = ::fstatat(folder.get(), name.c_str(), &existing, 0) == 0;
  if (replacing && S_ISDIR(existing.st_mode)) {
    throw std::system_error(EISDIR, std::generic_category(), "Cannot write " + shownPath.string());
  }

  int rawFd = -1;
  std::string temporaryPath;
  do {
    temporaryPath = temporaryName(name);
    // O_EXCL with O_NOFOLLOW never reuses or follows an existing name. A name clash retries with a
    // new suffix, and any other error throws.
    rawFd = ::openat(folder.get(), temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  } while (rawFd < 0 && errno == EEXIST);
  if (rawFd < 0) throwErrno("Cannot write", shownPath);

  TemporaryFile temporary(folder.get(), temporaryPath);
  FileDescriptor fd(rawFd);
  // Only the permission bits are copied, and a failing chmod is ignored.
  if (replacing) ::fchmod(fd.get(), existing.st_mode & 07777);
  // If produce throws, fd closes and TemporaryFile removes the partial file.
  produce([&fd, &shownPath](std::span<const std::uint8_t> bytes) { writeAll(fd.get(), bytes, shownPath); });
  if (durability == Durability::Synced && ::fsync(fd.get()) != 0) throwErrno("Cannot write", shownPath);
  // Close errors are checked, because a failed close can mean the written data was lost.
  if (!fd.close()) throwErrno("Cannot write", shownPath);
  // Old and new names share one folder descriptor, so the replacement happens in a single rename.
  if (::renameat(folder.get(), temporary.name().c_str(), folder.get(), name.c_str()) != 0) {
    throwErrno("Cannot write", shownPath);
  }
  temporary.keep();
  // Best effort: the rename itself already happened.
  if (durability == Durability::Synced) ::fsync(folder.get());
}

}  // namespace vellora::bridge
