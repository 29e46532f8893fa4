#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace vellora::bridge {

// Whole-file reads and writes. Failures throw std::system_error with the path in the message.
std::vector<std::uint8_t> readWholeFile(const std::filesystem::path& path);

// Writes to a temporary file in the same folder, flushes it to disk and renames it over `path`,
// so readers see the old file or the new one, never a part. On failure the old file is left as
// it was and the temporary file is removed. An existing file keeps its permissions.
void writeFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace vellora::bridge
