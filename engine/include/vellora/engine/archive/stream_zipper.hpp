#pragma once

#include <cstdint>
#include <exception>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "vellora/engine/flatten/flatten.hpp"

struct archive;

// A ZIP archive written to a byte sink entry by entry, so that an entry's bytes can be dropped
// as soon as it is added. Standard ZIP, its entries deflated or stored as they are.
namespace vellora::engine {

enum class ZipMethod {
    Deflate,
    // For entries that deflating barely shrinks (PDFs written with compressed streams):
    // deflating one takes longer than writing it, on the one thread that writes the archive.
    Store,
};

class StreamZipper {
public:
    // Starts the archive; nothing reaches the sink before the first entry.
    explicit StreamZipper(ByteSink sink, ZipMethod method = ZipMethod::Deflate);
    ~StreamZipper();
    StreamZipper(const StreamZipper&) = delete;
    StreamZipper& operator=(const StreamZipper&) = delete;

    // One entry named `name` with surrounding white space trimmed. A name already in the
    // archive fails with "File already exists"; an empty one with "Invalid file name". A
    // failure of the sink passes through and leaves the archive unusable.
    void addFile(std::string_view name, std::span<const std::uint8_t> data);

    // Writes the central directory: the archive is complete. Adding afterwards fails.
    void finish();

    std::size_t entryCount() const { return names_.size(); }

private:
    static long writeToSink(archive*, void* self, const void* data, std::size_t size);
    void check(int status);

    ByteSink sink_;
    archive* archive_ = nullptr;
    std::set<std::string> names_;
    bool finished_ = false;
    bool discarding_ = false;  // the archive is abandoned: nothing more reaches the sink
    std::exception_ptr sinkFailure_;
};

}  // namespace vellora::engine
