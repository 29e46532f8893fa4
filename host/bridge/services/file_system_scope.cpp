/*
 * Keeps the host's file access inside the folders and files the user allowed. Paths are registered
 * in canonical form through canonicalise, with links and `..` resolved, and kept in lists guarded
 * by one reader-writer mutex. Each access resolves and checks the requested path against those
 * lists. locate then picks the deepest allowed root that holds it, and openBeneath reopens the
 * path relative to that root, so a link swapped in after the check cannot lead out. Files recorded
 * by rememberInput are matched by device and inode and refused as write targets.
 */
#include "bridge/services/file_system_scope.hpp"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <system_error>

#include "bridge/http/http_error.hpp"

namespace vellora::bridge {

namespace fs = std::filesystem;

namespace {

// Caps how many dangling links one canonicalise call follows; past it a
// too_many_symbolic_link_levels filesystem_error is thrown.
constexpr int kMaxSymlinkHops = 40;

// Compares whole parts, not characters: folder "/a/b" holds "/a/b" and "/a/b/c" but not "/a/bc",
// whose third part differs. A folder with a trailing separator has an empty last part and would
// hold nothing below it, so stored folders have that separator dropped.
bool isInside(const fs::path& path, const fs::path& folder) {
  auto [folderEnd, pathAt] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return folderEnd == folder.end();
}

// "/a/b/" and "/a/b" name the same folder; keep the form without the separator.
fs::path withoutTrailingSeparator(fs::path path) {
  // Example: "/a/b/" has relative part "a/b/" and an empty filename, so it becomes "/a/b"; "/" has
  // no relative part and stays.
  if (path.has_relative_path() && !path.has_filename()) path = path.parent_path();
  return path;
}

// Reads errno, so it must run straight after the failing call.
[[noreturn]] void throwErrno(const std::string& what, const fs::path& path) {
  throw std::system_error(errno, std::generic_category(), what + " " + path.string());
}

HttpError outsideScope(const fs::path& path) { return forbidden("Path is outside the allowed folders: " + path.string()); }

// Without openat2: one part at a time, none of them a symbolic link. The canonical path that
// was checked has no links, so a link met here was swapped in since.
int openWalking(int root, const fs::path& relative, int flags) {
  // A fresh descriptor for the root, so reassigning `current` below never closes the caller's
  // `root`.
  FileDescriptor current(::openat(root, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  const std::vector<fs::path> parts(relative.begin(), relative.end());
  // Every part but the last must be a real folder. A failed open leaves `current` invalid and ends
  // the loop. openBeneath only calls this with a non-empty `relative`, so parts.back() exists.
  for (std::size_t i = 0; i + 1 < parts.size() && current.valid(); ++i) {
    current = FileDescriptor(::openat(current.get(), parts[i].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  }
  if (!current.valid()) return -1;
  // Only the last part gets the caller's flags. The raw descriptor goes to the caller to own.
  return ::openat(current.get(), parts.back().c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
}

// `relative` opened beneath `root`: no `..`, absolute link or link leading out of it is followed.
FileDescriptor openBeneath(const fs::path& root, const fs::path& relative, int flags, const fs::path& shown) {
  // `root` is already canonical and checked, so it is opened by name; everything below it is
  // opened through this descriptor.
  FileDescriptor rootFd(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!rootFd.valid()) throwErrno("Cannot open", shown);
  // An empty `relative` asks for the root itself, opened with the caller's flags.
  if (relative.empty()) {
    FileDescriptor self(::openat(rootFd.get(), ".", flags | O_CLOEXEC));
    if (!self.valid()) throwErrno("Cannot open", shown);
    return self;
  }
  open_how how{};
  how.flags = static_cast<std::uint64_t>(flags | O_CLOEXEC);
  // RESOLVE_BENEATH refuses any step that would leave rootFd, failing with EXDEV; links that stay
  // inside are still followed.
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  long fd = ::syscall(SYS_openat2, rootFd.get(), relative.c_str(), &how, sizeof how);
  // ENOSYS means the kernel has no openat2, so the part-by-part walk is used instead.
  if (fd < 0 && errno == ENOSYS) fd = openWalking(rootFd.get(), relative, flags);
  if (fd < 0) {
    // These two mean the path would have led out, so they become forbidden; others such as ENOENT
    // stay a system_error.
    if (errno == EXDEV || errno == ELOOP) throw outsideScope(shown);
    throwErrno("Cannot open", shown);
  }
  return FileDescriptor(static_cast<int>(fd));
}

bool sameFile(const struct stat& info, const std::set<std::pair<dev_t, ino_t>>& files) {
  return files.count({info.st_dev, info.st_ino}) > 0;
}

}  // namespace

// Each pass resolves what exists, then walks the result: existing parts extend `existing`, and the
// first missing part that is a link becomes `danglingLink`. Every part after a missing one goes
// into `rest`. Example: "/home/u/out.txt" links to "../d/new.txt", which does not exist. That
// gives danglingLink "/home/u/out.txt", so the next pass resolves "/home/u/../d/new.txt" and ends
// at "/home/d/new.txt".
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
      // A part whose status cannot be read counts as missing.
      if (fs::exists(fs::status(next, error))) {
        existing = std::move(next);
      } else if (fs::is_symlink(fs::symlink_status(next, error))) {
        danglingLink = std::move(next);
      } else {
        rest /= part;
      }
    }
    // No dangling link left, so the resolved path is the answer; dropping a trailing separator
    // lets it compare equal to stored entries.
    if (danglingLink.empty()) return withoutTrailingSeparator(resolved);
    const fs::path target = fs::read_symlink(danglingLink);
    // A relative target is taken from the link's own folder, and the unresolved remainder is
    // appended for the next pass.
    current = (target.is_absolute() ? target : danglingLink.parent_path() / target) / rest;
  }
  throw fs::filesystem_error("Too many levels of symbolic links", path,
                             std::make_error_code(std::errc::too_many_symbolic_link_levels));
}

void FileSystemScope::allowTree(const fs::path& folder) {
  // Canonicalised before the lock is taken, so the filesystem work runs outside it; a path that
  // fails to resolve throws and is not added.
  auto canonical = canonicalise(folder);
  std::unique_lock lock(mutex_);
  trees_.push_back(std::move(canonical));
}

void FileSystemScope::allowPicked(const fs::path& path) {
  auto canonical = canonicalise(path);
  std::error_code error;
  // A failed stat counts as not a folder, so a path that does not exist yet is allowed as an exact
  // file.
  const bool isFolder = fs::is_directory(canonical, error);
  std::unique_lock lock(mutex_);
  (isFolder ? trees_ : files_).push_back(std::move(canonical));
}

void FileSystemScope::allowSaveTarget(const fs::path& path) {
  allowPicked(path);
  auto canonical = canonicalise(path);
  std::unique_lock lock(mutex_);
  saveTargets_.push_back(std::move(canonical));
}

std::optional<fs::path> FileSystemScope::saveTarget(const fs::path& path) const {
  // Empty, relative or unresolvable paths give nothing instead of an error.
  if (path.empty() || !path.is_absolute()) return std::nullopt;
  fs::path canonical;
  try {
    canonical = canonicalise(path);
  } catch (const fs::filesystem_error&) {
    return std::nullopt;
  }
  std::shared_lock lock(mutex_);
  // Exact comparison of canonical forms, so "/a/./b.txt" matches a saved "/a/b.txt".
  if (std::ranges::find(saveTargets_, canonical) == saveTargets_.end()) return std::nullopt;
  return canonical;
}

fs::path FileSystemScope::resolve(const fs::path& path) const {
  if (path.empty() || !path.is_absolute()) throw forbidden("Path is not absolute: " + path.string());
  fs::path canonical;
  try {
    canonical = canonicalise(path);
  } catch (const fs::filesystem_error& e) {
    throw forbidden("Path cannot be resolved: " + path.string() + " (" + e.code().message() + ")");
  }
  // The check uses the canonical form; the message shows the path as given.
  if (!allows(canonical)) throw outsideScope(path);
  return canonical;
}

FileSystemScope::Beneath FileSystemScope::locate(const fs::path& path) const {
  // resolve must run before this lock is taken, since allows locks the same non-recursive mutex.
  const fs::path canonical = resolve(path);
  std::shared_lock lock(mutex_);
  // The deepest allowed folder that holds it: the fewest parts left to open.
  const fs::path* deepest = nullptr;
  // Every tree that holds the path is a prefix of it, so the longest one is the deepest. Example:
  // trees "/home/u" and "/home/u/docs" both hold "/home/u/docs/a.txt"; "/home/u/docs" wins with
  // relative "a.txt".
  for (const auto& tree : trees_) {
    if (isInside(canonical, tree) && (deepest == nullptr || tree.native().size() > deepest->native().size())) {
      deepest = &tree;
    }
  }
  if (deepest != nullptr) {
    const fs::path relative = canonical.lexically_relative(*deepest);
    // A path equal to the tree gives ".", which becomes the empty relative that openBeneath reads
    // as the root itself.
    return {*deepest, relative == "." ? fs::path() : relative};
  }
  // No tree holds it, so resolve passed it as an exact file. Example: "/tmp/x.pdf" gives root
  // "/tmp" and relative "x.pdf".
  return {canonical.parent_path(), canonical.filename()};  // an allowed file
}

FileDescriptor FileSystemScope::open(const fs::path& path, int flags) const {
  const Beneath at = locate(path);
  return openBeneath(at.root, at.relative, flags, path);
}

WriteTarget FileSystemScope::writeTarget(const fs::path& path) const {
  const Beneath at = locate(path);
  // An empty relative is an allowed folder itself.
  if (at.relative.empty()) throw std::system_error(EISDIR, std::generic_category(), "Cannot write " + path.string());
  // Example: tree "/home/u" and "/home/u/docs/out.pdf" open "docs" beneath the root and keep
  // "out.pdf". An allowed file "/tmp/x.pdf" has an empty parent, so "/tmp" itself is opened.
  WriteTarget target{openBeneath(at.root, at.relative.parent_path(), O_RDONLY | O_DIRECTORY, path),
                     at.relative.filename().string(), path};
  if (isInput(target.folder.get(), target.name)) {
    throw HttpError(422, "The output file must not be the input file " + path.string());
  }
  return target;
}

void FileSystemScope::createFolder(const fs::path& path, bool recursive) const {
  const Beneath at = locate(path);
  // The path is an allowed folder, so it already exists: nothing to do when recursive, an error
  // otherwise.
  if (at.relative.empty()) {
    if (recursive) return;
    throw std::system_error(std::make_error_code(std::errc::file_exists), "Cannot create folder " + path.string());
  }
  FileDescriptor current(::open(at.root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!current.valid()) throwErrno("Cannot create folder", path);
  const std::vector<fs::path> parts(at.relative.begin(), at.relative.end());
  // Each part is opened from the previous one without following links, creating what is missing.
  // Example: with tree "/home/u", recursive creation of "/home/u/a/b" with no "a" makes "a",
  // reopens it, then makes "b".
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    const char* part = parts[i].c_str();
    FileDescriptor next(::openat(current.get(), part, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (next.valid() && last && !recursive) {
      throw std::system_error(std::make_error_code(std::errc::file_exists), "Cannot create folder " + path.string());
    }
    if (!next.valid()) {
      // A link here (ENOTDIR with O_PATH | O_NOFOLLOW) was swapped in since the check.
      if (errno != ENOENT || (!last && !recursive)) throwErrno("Cannot create folder", path);
      // EEXIST is tolerated because the part may have appeared since the open above.
      if (::mkdirat(current.get(), part, 0777) != 0 && errno != EEXIST) throwErrno("Cannot create folder", path);
      next = FileDescriptor(::openat(current.get(), part, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (!next.valid()) {
        if (errno == ELOOP) throw outsideScope(path);
        throwErrno("Cannot create folder", path);
      }
    }
    current = std::move(next);
  }
}

void FileSystemScope::rememberInput(const FileDescriptor& fd) {
  struct stat info {};
  // A descriptor that cannot be stat-ed is silently not recorded.
  if (::fstat(fd.get(), &info) != 0) return;
  std::unique_lock lock(mutex_);
  inputs_.insert({info.st_dev, info.st_ino});
}

// The name itself, and what it leads to when it is a link: an input under another name is
// still the input.
bool FileSystemScope::isInput(int folder, const std::string& name) const {
  std::shared_lock lock(mutex_);
  struct stat info {};
  // The entry itself is checked first, then what it leads to; a name that does not exist matches
  // neither.
  if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(info, inputs_)) return true;
  return ::fstatat(folder, name.c_str(), &info, 0) == 0 && sameFile(info, inputs_);
}

bool FileSystemScope::allows(const fs::path& canonical) const {
  std::shared_lock lock(mutex_);
  // `canonical` must already be canonical: a file entry matches only exactly, while a tree holds
  // itself and everything below it.
  return std::find(files_.begin(), files_.end(), canonical) != files_.end() ||
         std::any_of(trees_.begin(), trees_.end(), [&](const fs::path& tree) { return isInside(canonical, tree); });
}

}  // namespace vellora::bridge
