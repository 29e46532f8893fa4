#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "bridge/services/file_descriptor.hpp"

namespace vellora::bridge {

// The largest file the interface reads: the largest document the program takes, with room for
// archives of many and for stores.
inline constexpr std::size_t kMaxReadBytes = std::size_t{512} << 20;

// Whole-file reads and writes. Failures throw std::system_error with the path in the message.
std::vector<std::uint8_t> readWholeFile(const std::filesystem::path& path);

// The whole content of an opened file, `path` naming it in messages: refused ("not a regular
// file") for a pipe, socket or device, and for a file above `maxBytes` before it is read.
std::vector<std::uint8_t> readRegularFile(const FileDescriptor& fd, const std::filesystem::path& path,
                                          std::size_t maxBytes = kMaxReadBytes);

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

// Where a write lands: an opened folder and the name in it.
struct WriteTarget {
  FileDescriptor folder;
  std::string name;
  std::filesystem::path path;  // for messages
};

// The folder of `path` opened by its path, for callers that have no scope to check.
WriteTarget writeTargetOf(const std::filesystem::path& path);

// The same as writeFileAtomically for a target: the temporary file is made and renamed within
// its folder, whatever that folder's path has become since it was opened.
void writeFileAtomically(const WriteTarget& target, const std::function<void(const ByteWriter&)>& produce,
                         Durability durability = Durability::Synced);

}  // namespace vellora::bridge
