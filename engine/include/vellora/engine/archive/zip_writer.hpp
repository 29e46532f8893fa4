#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "vellora/engine/core/byte_sink.hpp"

struct archive;

namespace vellora::engine {

// A ZIP archive written as it is built: each entry goes to the sink when it is added, so
// memory holds one entry at a time, never the archive. Entries are stored uncompressed under
// UTF-8 names and stamped with the time they were added.
//
//     ZipWriter zip(sink);
//     zip.add("a.pdf", bytes);
//     zip.finish();  // the central directory; without it the archive is incomplete
//
// Failures throw EngineError("Failed to write archive: <reason>"); what the sink received
// before must then be thrown away.
class ZipWriter {
public:
    explicit ZipWriter(ByteSink sink);
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;
    ~ZipWriter();

    void add(const std::string& name, std::span<const std::uint8_t> bytes);
    void finish();

private:
    [[noreturn]] void fail() const;

    ByteSink sink_;
    ::archive* archive_ = nullptr;
    bool finished_ = false;
};

}  // namespace vellora::engine
