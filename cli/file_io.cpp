/*
 * Reads whole regular files, and writes files by renaming a finished temporary over the target.
 * Errors become runtime_error messages naming the path and the system reason. Both directions loop
 * until every byte has moved, retry on EINTR, and hold descriptors in a small owner that closes
 * them on every exit path. The process umask is captured once, so that written files get the
 * permissions a new file normally has.
 */
#include "file_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace vellora::cli {

namespace {

// Read before main() runs and any thread starts: umask() can only be read by setting it.
const mode_t kUmask = [] {
    // Setting 0 and then restoring the returned mask leaves the process umask as it was.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}();

// Owns one descriptor; copying is deleted so each descriptor is closed once.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { close(); }
    int get() const { return fd_; }
    // Resetting fd_ to -1 makes a later call, or the destructor, do nothing; the returned result
    // lets a writer see errors that only appear at close.
    int close() {
        const int result = fd_ >= 0 ? ::close(fd_) : 0;
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

[[noreturn]] void fail(const std::string& what, const std::string& path, int error) {
    throw std::runtime_error(what + " " + path + ": " + std::strerror(error));
}

}  // namespace

std::vector<std::uint8_t> readFile(const std::string& path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) fail("Cannot read", path, errno);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) fail("Cannot read", path, errno);
    // A directory fails as EISDIR and any other non-regular file as EINVAL, so the size below
    // always comes from a regular file.
    if (!S_ISREG(info.st_mode)) fail("Cannot read", path, S_ISDIR(info.st_mode) ? EISDIR : EINVAL);

    // The buffer is sized from the file's size when opened; if the file grows during the read,
    // only that size is read.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(file.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail("Cannot read", path, errno);
        if (n == 0) break;  // the file shrank while we read it
        done += static_cast<std::size_t>(n);
    }
    // Trims the buffer to what was read if the loop stopped early.
    bytes.resize(done);
    return bytes;
}

void writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const std::filesystem::path target(path);
    const auto folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    // The temporary sits in the target's folder, so the rename stays on one file system; e.g.
    // "out.zip" becomes "./out.zip.XXXXXX" until mkstemp replaces the six X's in place.
    std::string temporary = (folder / target.filename()).string() + ".XXXXXX";
    FileDescriptor file(::mkstemp(temporary.data()));
    if (file.get() < 0) fail("Cannot write", path, errno);

    int error = 0;
    std::size_t done = 0;
    // The loop stops at the first error and keeps that errno.
    while (error == 0 && done < bytes.size()) {
        const ssize_t n = ::write(file.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = errno;
        else done += static_cast<std::size_t>(n);
    }
    // mkstemp makes the file private; give it the permissions a new file normally gets.
    if (error == 0 && ::fchmod(file.get(), 0666 & ~kUmask) != 0) error = errno;
    // The descriptor is closed before the rename, and a failed close counts as a failed write.
    if (file.close() != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    // On any failure the temporary is removed, so the target keeps its old content or stays
    // absent.
    if (error != 0) {
        ::unlink(temporary.c_str());
        fail("Cannot write", path, error);
    }
}

}  // namespace vellora::cli
