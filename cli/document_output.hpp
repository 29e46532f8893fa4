#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "arguments.hpp"
#include "bridge/services/file_io.hpp"
#include "vellora/engine/core/byte_sink.hpp"

// What the commands that make a new PDF from FILE share.
namespace vellora::cli {

// The bytes of the input PDF, checked by loading them: encrypted, damaged and
// non-PDF input fails with "Failed to load PDF: <reason>".
std::vector<std::uint8_t> readInputDocument(const std::string& path);

// The -o/--output path. Writing the result over the input file is refused,
// since the input is never changed.
std::filesystem::path outputDocumentPath(const Arguments& arguments, const std::string& input);

// The engine's output handed to an atomic file write as it is produced.
engine::ByteSink sinkTo(const bridge::ByteWriter& write);

}  // namespace vellora::cli
