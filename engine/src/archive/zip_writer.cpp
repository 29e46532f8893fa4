/*
 * Writes a ZIP archive to a ByteSink as it is built, with every entry stored uncompressed and its
 * name flagged as UTF-8. The constructor sets up the libarchive writer with a write callback that
 * forwards each piece to the sink. Callers add entries with add() in the order they should appear,
 * then call finish() to write the central directory. Any libarchive failure is thrown by fail() as
 * an EngineError carrying libarchive's own error text.
 */
#include "vellora/engine/archive/zip_writer.hpp"

#include <archive.h>
#include <archive_entry.h>

#include <ctime>
#include <memory>

#include "vellora/engine/core/error.hpp"

namespace vellora::engine {

namespace {

// The sink's exception is not kept: libarchive sees only -1, and the message raised later is the
// one libarchive records.
la_ssize_t writeToSink(::archive*, void* sink, const void* data, size_t size) {
    try {
        (*static_cast<ByteSink*>(sink))(static_cast<const std::uint8_t*>(data), size);
        return static_cast<la_ssize_t>(size);
    } catch (...) {
        // libarchive is C: the failure is reported through its status and raised again by fail().
        return -1;
    }
}

}  // namespace

// The callback is handed the address of the sink_ member, so the sink is used for as long as this
// writer exists.
ZipWriter::ZipWriter(ByteSink sink) : sink_(std::move(sink)), archive_(archive_write_new()) {
    if (!archive_) throw EngineError("Failed to write archive: out of memory");
    // Without blocking, libarchive hands every piece on at once instead of padding to blocks.
    if (archive_write_set_format_zip(archive_) != ARCHIVE_OK ||
        archive_write_set_options(archive_, "zip:compression=store,zip:hdrcharset=UTF-8") != ARCHIVE_OK ||
        archive_write_set_bytes_per_block(archive_, 0) != ARCHIVE_OK ||
        archive_write_open2(archive_, &sink_, nullptr, writeToSink, nullptr, nullptr) != ARCHIVE_OK) {
        // The reason is copied before the handle is freed, because the error string belongs to the
        // archive.
        const std::string reason = archive_error_string(archive_) ? archive_error_string(archive_) : "Unknown error";
        archive_write_free(archive_);
        throw EngineError("Failed to write archive: " + reason);
    }
}

ZipWriter::~ZipWriter() {
    // An unfinished archive is abandoned: nothing more reaches the sink.
    if (!finished_) archive_write_fail(archive_);
    archive_write_free(archive_);
}

// Each entry is a regular file with mode 0644 and the current time, and its size is declared
// before its data is written.
void ZipWriter::add(const std::string& name, std::span<const std::uint8_t> bytes) {
    std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(), archive_entry_free);
    archive_entry_set_pathname_utf8(entry.get(), name.c_str());
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    archive_entry_set_perm(entry.get(), 0644);
    archive_entry_set_size(entry.get(), static_cast<la_int64_t>(bytes.size()));
    archive_entry_set_mtime(entry.get(), std::time(nullptr), 0);
    if (archive_write_header(archive_, entry.get()) != ARCHIVE_OK) fail();
    // Empty data skips the write, since the header already records a size of 0.
    if (!bytes.empty() &&
        archive_write_data(archive_, bytes.data(), bytes.size()) != static_cast<la_ssize_t>(bytes.size())) {
        fail();
    }
    if (archive_write_finish_entry(archive_) != ARCHIVE_OK) fail();
}

// finished_ is set only after a successful close, so a failing close still leaves the destructor
// to abandon the archive.
void ZipWriter::finish() {
    if (archive_write_close(archive_) != ARCHIVE_OK) fail();
    finished_ = true;
}

// Always throws.
void ZipWriter::fail() const {
    const char* reason = archive_error_string(archive_);
    throw EngineError(std::string("Failed to write archive: ") + (reason ? reason : "Unknown error"));
}

}  // namespace vellora::engine
