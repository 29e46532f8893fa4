#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <vector>

namespace vellora::bridge {

// Whole-file reads and writes. Failures throw std::system_error with the path in the message.
std::vector<std::uint8_t> readWholeFile(const std::filesystem::path& path);

// Whether a write waits until the bytes are on disk. Saved documents and settings do; rendered
// images that can be made again need not (syncing cost more than the whole render).
enum class Durability { Synced, Unsynced };

// Writes to a temporary file in the same folder, optionally flushes it to disk, and renames it
// over `path`, so readers see the old file or the new one, never a part. On failure the old file
// is left as it was and the temporary file is removed. An existing file keeps its permissions.
void writeFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                         Durability durability = Durability::Synced);

// The same for output made piece by piece (a document written as it is produced): `produce`
// gets a writer that appends to the temporary file. If it throws, the target is left as it was.
using ByteWriter = std::function<void(std::span<const std::uint8_t>)>;
void writeFileAtomically(const std::filesystem::path& path, const std::function<void(const ByteWriter&)>& produce,
                         Durability durability = Durability::Synced);

}  // namespace vellora::bridge
