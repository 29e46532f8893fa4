#pragma once

#include <filesystem>
#include <shared_mutex>
#include <vector>

namespace vellora::bridge {

// `..` and symbolic links resolved. For a path that does not exist yet, the existing part is
// resolved and the rest normalised; a dangling symbolic link is followed to where it would
// write. Throws std::filesystem::filesystem_error when resolution fails.
std::filesystem::path canonicalise(const std::filesystem::path& path);

// The folders and files the interface may read and write. Checks happen on canonical paths, so
// neither `..` nor a symbolic link leads out. Thread-safe.
class FileSystemScope {
 public:
  // Everything under `folder`, recursively.
  void allowTree(const std::filesystem::path& folder);
  // A path picked in a dialog: a folder is allowed recursively, anything else exactly.
  void allowPicked(const std::filesystem::path& path);

  // The canonical form of an absolute path inside the scope; throws HttpError 403 otherwise.
  // Callers operate on the returned path, never on the path they were given.
  std::filesystem::path resolve(const std::filesystem::path& path) const;

 private:
  bool allows(const std::filesystem::path& canonical) const;

  mutable std::shared_mutex mutex_;
  std::vector<std::filesystem::path> trees_;
  std::vector<std::filesystem::path> files_;
};

}  // namespace vellora::bridge
