/*
 * Reads a file for QPDF with pread at an offset kept in memory, so seek, tell and rewind make no
 * system call. Small reads and line-end searches go through one block of up to kBlockSize bytes,
 * reused while the position stays inside it; reads of a block or more bypass it. Errors carry the
 * file name and the system's message.
 */
#include "core/file_read_source.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vellora::engine {

namespace {

[[noreturn]] void throwSystemError(const std::string& name) {
    throw std::runtime_error(name + ": " + std::generic_category().message(errno));
}

}  // namespace

FileReadSource::FileReadSource(const std::filesystem::path& path) : name_(path.string()) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) throwSystemError(name_);
    struct stat status {};
    if (::fstat(fd_, &status) != 0) {
        // close may change errno, so it is saved and restored for the message.
        const int error = errno;
        ::close(fd_);
        errno = error;
        throwSystemError(name_);
    }
    size_ = status.st_size;
    block_.reserve(kBlockSize);
}

FileReadSource::~FileReadSource() { ::close(fd_); }

void FileReadSource::seek(qpdf_offset_t offset, int whence) {
    qpdf_offset_t target = offset;
    if (whence == SEEK_CUR) target += position_;
    if (whence == SEEK_END) target += size_;
    // Seeking past the end is allowed; reads there return 0 bytes.
    if (target < 0) throw std::runtime_error(name_ + ": seek before the start of the file");
    position_ = target;
}

size_t FileReadSource::readAt(qpdf_offset_t offset, char* buffer, size_t length) const {
    size_t done = 0;
    while (done < length) {
        // pread may return fewer bytes than asked, so it loops until `length`, end of file (0) or
        // an error, retrying EINTR.
        const ssize_t count = ::pread(fd_, buffer + done, length - done, offset + static_cast<qpdf_offset_t>(done));
        if (count < 0) {
            if (errno == EINTR) continue;
            throwSystemError(name_);
        }
        if (count == 0) break;
        done += static_cast<size_t>(count);
    }
    return done;
}

bool FileReadSource::loadBlockAt(qpdf_offset_t offset) {
    // E.g. a block from 16384 holding 16384 bytes covers offsets 16384 to 32767.
    const bool cached = offset >= blockStart_ && offset < blockStart_ + static_cast<qpdf_offset_t>(block_.size());
    if (cached) return true;
    block_.resize(kBlockSize);
    // The block shrinks to the bytes read: short near the end, empty at end of file.
    block_.resize(readAt(offset, block_.data(), kBlockSize));
    blockStart_ = offset;
    return !block_.empty();
}

size_t FileReadSource::read(char* buffer, size_t length) {
    // Records where this read began in InputSource's last_offset.
    last_offset = position_;
    size_t done = 0;
    // Large reads (stream data) go straight to the caller's buffer.
    if (length >= kBlockSize) {
        done = readAt(position_, buffer, length);
        position_ += static_cast<qpdf_offset_t>(done);
        return done;
    }
    while (done < length && loadBlockAt(position_)) {
        const auto from = static_cast<size_t>(position_ - blockStart_);
        const size_t count = std::min(length - done, block_.size() - from);
        std::memcpy(buffer + done, block_.data() + from, count);
        done += count;
        position_ += static_cast<qpdf_offset_t>(count);
    }
    return done;
}

qpdf_offset_t FileReadSource::findAndSkipNextEOL() {
    while (loadBlockAt(position_)) {
        const char* begin = block_.data() + (position_ - blockStart_);
        const char* end = block_.data() + block_.size();
        const char* eol = std::find_if(begin, end, [](char c) { return c == '\r' || c == '\n'; });
        position_ += eol - begin;
        if (eol == end) continue;
        const qpdf_offset_t found = position_;
        char ch = 0;
        // After the first CR or LF, every following CR or LF is skipped and the first one's offset
        // returned; "ab\r\n\nc" returns 2 and leaves the position at c.
        while (read(&ch, 1) == 1) {
            if (ch != '\r' && ch != '\n') {
                unreadCh(ch);
                break;
            }
        }
        return found;
    }
    // With no line end before end of file, the end offset is returned.
    return position_;
}

}  // namespace vellora::engine
