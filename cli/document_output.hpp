#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "arguments.hpp"
#include "bridge/services/file_io.hpp"
#include "vellora/engine/core/byte_sink.hpp"

// What the commands that read files and write new ones share.
namespace vellora::cli {

// The bytes of the input PDF, decrypted in memory when a password is given, checked by loading
// them: protected (without its password), damaged and non-PDF input fails with "Failed to load
// PDF: <reason>".
std::vector<std::uint8_t> readInputDocument(const std::string& path, const std::optional<std::string>& password);

// The -o/--output argument; a UsageError naming `placeholder` ("OUT.pdf") when it is missing.
std::string outputArgument(const Arguments& arguments, std::string_view placeholder);

// Refuses to write `output` when it is one of the command's `inputs` (the PDF, a configuration,
// ...) under any name: through a symbolic or hard link or a path with "..", it is still the
// same file, and an input is never changed. Every command that writes calls this.
void refuseOverwritingInputs(const std::filesystem::path& output, const std::vector<std::string>& inputs);

// The -o/--output path of a command writing a PDF, refused when it is one of `inputs`.
std::filesystem::path outputDocumentPath(const Arguments& arguments, const std::vector<std::string>& inputs);

// The engine's output handed to an atomic file write as it is produced.
engine::ByteSink sinkTo(const bridge::ByteWriter& write);

}  // namespace vellora::cli
