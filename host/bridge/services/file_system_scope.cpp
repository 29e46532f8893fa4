#include "bridge/services/file_system_scope.hpp"

#include <algorithm>
#include <mutex>

#include "bridge/http/http_error.hpp"

namespace vellora::bridge {

namespace fs = std::filesystem;

namespace {

constexpr int kMaxSymlinkHops = 40;

bool isInside(const fs::path& path, const fs::path& folder) {
  auto [folderEnd, pathAt] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return folderEnd == folder.end();
}

// "/a/b/" and "/a/b" name the same folder; keep the form without the separator.
fs::path withoutTrailingSeparator(fs::path path) {
  if (path.has_relative_path() && !path.has_filename()) path = path.parent_path();
  return path;
}

}  // namespace

fs::path canonicalise(const fs::path& path) {
  fs::path current = path;
  for (int hop = 0; hop < kMaxSymlinkHops; ++hop) {
    const fs::path resolved = fs::weakly_canonical(current);
    // weakly_canonical stops at the first part that does not exist. If that part is a dangling
    // symbolic link, creating the file would follow it, so follow it here as well.
    fs::path existing;
    fs::path rest;
    fs::path danglingLink;
    for (const auto& part : resolved) {
      if (!danglingLink.empty() || !rest.empty()) {
        rest /= part;
        continue;
      }
      fs::path next = existing / part;
      std::error_code error;
      if (fs::exists(fs::status(next, error))) {
        existing = std::move(next);
      } else if (fs::is_symlink(fs::symlink_status(next, error))) {
        danglingLink = std::move(next);
      } else {
        rest /= part;
      }
    }
    if (danglingLink.empty()) return withoutTrailingSeparator(resolved);
    const fs::path target = fs::read_symlink(danglingLink);
    current = (target.is_absolute() ? target : danglingLink.parent_path() / target) / rest;
  }
  throw fs::filesystem_error("Too many levels of symbolic links", path,
                             std::make_error_code(std::errc::too_many_symbolic_link_levels));
}

void FileSystemScope::allowTree(const fs::path& folder) {
  auto canonical = canonicalise(folder);
  std::unique_lock lock(mutex_);
  trees_.push_back(std::move(canonical));
}

void FileSystemScope::allowPicked(const fs::path& path) {
  auto canonical = canonicalise(path);
  std::error_code error;
  const bool isFolder = fs::is_directory(canonical, error);
  std::unique_lock lock(mutex_);
  (isFolder ? trees_ : files_).push_back(std::move(canonical));
}

fs::path FileSystemScope::resolve(const fs::path& path) const {
  if (path.empty() || !path.is_absolute()) throw forbidden("Path is not absolute: " + path.string());
  fs::path canonical;
  try {
    canonical = canonicalise(path);
  } catch (const fs::filesystem_error& e) {
    throw forbidden("Path cannot be resolved: " + path.string() + " (" + e.code().message() + ")");
  }
  if (!allows(canonical)) throw forbidden("Path is outside the allowed folders: " + path.string());
  return canonical;
}

bool FileSystemScope::allows(const fs::path& canonical) const {
  std::shared_lock lock(mutex_);
  return std::find(files_.begin(), files_.end(), canonical) != files_.end() ||
         std::any_of(trees_.begin(), trees_.end(), [&](const fs::path& tree) { return isInside(canonical, tree); });
}

}  // namespace vellora::bridge
