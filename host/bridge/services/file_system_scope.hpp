#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <set>
#include <shared_mutex>
#include <string>
#include <utility>
#include <vector>

#include "bridge/services/file_descriptor.hpp"
#include "bridge/services/file_io.hpp"

namespace vellora::bridge {

// `..` and symbolic links resolved. For a path that does not exist yet, the existing part is
// resolved and the rest normalised; a dangling symbolic link is followed to where it would
// write. Throws std::filesystem::filesystem_error when resolution fails.
std::filesystem::path canonicalise(const std::filesystem::path& path);

// The folders and files the interface may read and write. A path is checked once, on its
// canonical form, and then opened beneath the allowed folder that holds it without following a
// symbolic link out of that folder (openat2 with RESOLVE_BENEATH where the kernel has it, else a
// walk with O_NOFOLLOW per part), so a link swapped in after the check leads nowhere; callers
// read and write through the descriptors they get. Thread-safe.
class FileSystemScope {
 public:
  // Everything under `folder`, recursively.
  void allowTree(const std::filesystem::path& folder);
  // A path picked in a dialog: a folder is allowed recursively, anything else exactly.
  void allowPicked(const std::filesystem::path& path);
  // A path picked in a save dialog: allowed as above, and remembered as one the user saved to.
  void allowSaveTarget(const std::filesystem::path& path);
  // The canonical form of `path` when it (in any spelling) was picked in a save dialog in this
  // run; nothing otherwise.
  std::optional<std::filesystem::path> saveTarget(const std::filesystem::path& path) const;

  // The canonical form of an absolute path inside the scope; throws HttpError 403 otherwise.
  std::filesystem::path resolve(const std::filesystem::path& path) const;

  // The path opened with open(2) `flags` (O_CLOEXEC added) within the scope. Throws HttpError
  // 403 outside it or when a link would lead out, std::system_error when the open fails.
  FileDescriptor open(const std::filesystem::path& path, int flags) const;

  // The folder of `path` opened within the scope, and the name in it. Refused (HttpError 422,
  // as the command line refuses it) when that name is a file opened as an input in this run.
  WriteTarget writeTarget(const std::filesystem::path& path) const;

  // Creates the folder (and with `recursive` the folders above it) within the scope.
  void createFolder(const std::filesystem::path& path, bool recursive) const;

  // A file opened as a document: nothing is ever written over it in this run, under any name.
  void rememberInput(const FileDescriptor& fd);

 private:
  struct Beneath {
    std::filesystem::path root;      // an allowed folder, or the folder of an allowed file
    std::filesystem::path relative;  // empty for the root itself
  };
  Beneath locate(const std::filesystem::path& path) const;
  bool allows(const std::filesystem::path& canonical) const;
  bool isInput(int folder, const std::string& name) const;

  mutable std::shared_mutex mutex_;
  std::vector<std::filesystem::path> trees_;
  std::vector<std::filesystem::path> files_;
  std::vector<std::filesystem::path> saveTargets_;
  std::set<std::pair<dev_t, ino_t>> inputs_;
};

}  // namespace vellora::bridge
