#include "vellora/engine/archive/stream_zipper.hpp"

#include <algorithm>
#include <ctime>
#include <memory>

#include <archive.h>
#include <archive_entry.h>

#include "vellora/engine/core/error.hpp"

namespace vellora::engine {

namespace {

// A name an unpacking program would place outside the folder it unpacks into ("zip slip"), or
// read as a folder separator on another system.
bool leavesTheFolder(std::string_view name) {
    if (name.front() == '/' || name.find('\\') != std::string_view::npos) return true;
    std::string_view rest = name;
    while (!rest.empty()) {
        const auto end = std::min(rest.find('/'), rest.size());
        if (rest.substr(0, end) == "..") return true;
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return false;
}

std::string trimmed(std::string_view name) {
    constexpr std::string_view kSpace = " \t\r\n\f\v";
    const auto first = name.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    return std::string(name.substr(first, name.find_last_not_of(kSpace) - first + 1));
}

struct EntryDeleter {
    void operator()(archive_entry* entry) const { archive_entry_free(entry); }
};

}  // namespace

StreamZipper::StreamZipper(ByteSink sink, ZipMethod method) : sink_(std::move(sink)), archive_(archive_write_new()) {
    if (!archive_) throw EngineError("Failed to start the ZIP archive: out of memory");
    try {
        check(archive_write_set_format_zip(archive_));
        check(archive_write_add_filter_none(archive_));
        // Names are UTF-8 whatever the process locale, and flagged as such in the archive.
        check(archive_write_set_options(archive_, "hdrcharset=UTF-8"));
        // What goes in (PDFs, PNGs) is mostly compressed already: the fastest level saves
        // nearly as much as the default at a fraction of the time.
        check(archive_write_set_options(archive_, "compression-level=1"));
        if (method == ZipMethod::Store) check(archive_write_set_options(archive_, "compression=store"));
        // The archive ends with its central directory, not with padding to a block size.
        check(archive_write_set_bytes_in_last_block(archive_, 1));
        check(archive_write_open(archive_, this, nullptr, &StreamZipper::writeToSink, nullptr));
    } catch (...) {
        archive_write_free(archive_);
        throw;
    }
}

StreamZipper::~StreamZipper() {
    // An archive that was never finished stays unfinished: its sink is being thrown away, so
    // what closing writes (the central directory) goes nowhere. It is closed all the same:
    // closing is what frees the writer's buffers, which freeing alone skips.
    if (!finished_) {
        discarding_ = true;
        archive_write_close(archive_);
    }
    archive_write_free(archive_);
}

long StreamZipper::writeToSink(archive*, void* self, const void* data, std::size_t size) {
    auto* zipper = static_cast<StreamZipper*>(self);
    if (zipper->discarding_) return static_cast<long>(size);
    try {
        zipper->sink_(static_cast<const std::uint8_t*>(data), size);
        return static_cast<long>(size);
    } catch (...) {
        // Exceptions must not cross the library's C frames; rethrown once it has returned.
        zipper->sinkFailure_ = std::current_exception();
        return -1;
    }
}

void StreamZipper::check(int status) {
    if (sinkFailure_) std::rethrow_exception(sinkFailure_);
    if (status < ARCHIVE_WARN) {
        const char* reason = archive_error_string(archive_);
        throw EngineError(std::string("Failed to write the ZIP archive: ") + (reason ? reason : "Unknown error"));
    }
}

void StreamZipper::addFile(std::string_view name, std::span<const std::uint8_t> data) {
    if (finished_) throw EngineError("The ZIP archive is already finished");
    std::string entryName = trimmed(name);
    if (entryName.empty() || leavesTheFolder(entryName)) throw EngineError("Invalid file name");
    if (names_.count(entryName)) throw EngineError("File already exists");

    std::unique_ptr<archive_entry, EntryDeleter> entry(archive_entry_new());
    archive_entry_set_pathname_utf8(entry.get(), entryName.c_str());
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    archive_entry_set_perm(entry.get(), 0644);
    archive_entry_set_size(entry.get(), static_cast<la_int64_t>(data.size()));
    archive_entry_set_mtime(entry.get(), std::time(nullptr), 0);
    check(archive_write_header(archive_, entry.get()));
    std::size_t written = 0;
    while (written < data.size()) {
        const la_ssize_t step = archive_write_data(archive_, data.data() + written, data.size() - written);
        check(step < 0 ? static_cast<int>(step) : ARCHIVE_OK);
        if (step == 0) throw EngineError("Failed to write the ZIP archive: no progress");
        written += static_cast<std::size_t>(step);
    }
    check(archive_write_finish_entry(archive_));
    names_.insert(std::move(entryName));
}

void StreamZipper::finish() {
    if (finished_) return;
    check(archive_write_close(archive_));
    finished_ = true;
}

}  // namespace vellora::engine
