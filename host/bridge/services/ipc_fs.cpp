/*
 * Serves the fs group. Every path goes through the file-system scope, and the reads and listings
 * use the descriptors it opens rather than reopening the path.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>

#include "bridge/services/file_io.hpp"
#include "bridge/services/host_services.hpp"
#include "bridge/http/http_error.hpp"
#include "bridge/http/json_body.hpp"
#include "bridge/http/uri.hpp"

namespace vellora::bridge {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Pipes and devices open at once and are then refused for what they are.
constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY;

json listFolder(const FileDescriptor& folder, const fs::path& path) {
  // The descriptor is duplicated because closedir closes the one it was given, while `folder`
  // still owns its own.
  DIR* listing = ::fdopendir(::dup(folder.get()));
  if (listing == nullptr) throw std::system_error(errno, std::generic_category(), "Cannot list " + path.string());
  json entries = json::array();
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat link {};
    struct stat target {};
    // Link status comes from the entry itself and the type from what it leads to; a dangling link
    // has both types false and isSymlink true.
    const bool isLink = ::fstatat(folder.get(), entry->d_name, &link, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(link.st_mode);
    const bool resolved = ::fstatat(folder.get(), entry->d_name, &target, 0) == 0;
    entries.push_back({{"name", name},
                       {"isDirectory", resolved && S_ISDIR(target.st_mode)},
                       {"isFile", resolved && S_ISREG(target.st_mode)},
                       {"isSymlink", isLink}});
  }
  ::closedir(listing);
  // Sorted by name in byte order, so the listing does not depend on directory order.
  std::sort(entries.begin(), entries.end(),
            [](const json& a, const json& b) { return a["name"].get<std::string>() < b["name"].get<std::string>(); });
  return entries;
}

}  // namespace

Response HostServices::fileSystem(std::string_view name, const Request& request) {
  if (name == "write_file") {
    // The body is the raw file content, so the path travels percent-encoded in a header.
    const std::string header = request.header("x-vellora-path");
    if (header.empty()) throw badRequest("Header X-Vellora-Path is missing");
    const WriteTarget target = scope_.writeTarget(percentDecode(header));
    writeFileAtomically(target, [&](const ByteWriter& write) { write(request.body); });
    return jsonResponse(nullptr);
  }

  const json body = parseJsonBody(request);
  const fs::path path = requireString(body, "path");
  if (name == "exists") {
    try {
      // An O_PATH open checks existence within the scope without reading anything.
      scope_.open(path, O_PATH);
      return jsonResponse(true);
    } catch (const std::system_error& e) {
      // Missing entries or a non-folder in the way mean false; other system errors are rethrown.
      if (e.code() == std::errc::no_such_file_or_directory || e.code() == std::errc::not_a_directory) {
        return jsonResponse(false);
      }
      throw;
    }
  }
  if (name == "mkdir") {
    scope_.createFolder(path, optionalBool(body, "recursive", false));
    return jsonResponse(nullptr);
  }
  // O_DIRECTORY makes a path that is not a folder fail the open.
  if (name == "read_dir") return jsonResponse(listFolder(scope_.open(path, O_RDONLY | O_DIRECTORY), path));
  if (name == "read_file") {
    return Response::bytes(readRegularFile(scope_.open(path, kReadFlags), path), "application/octet-stream");
  }
  if (name == "read_text_file") {
    const auto bytes = readRegularFile(scope_.open(path, kReadFlags), path);
    // The bytes are copied unchanged into a JSON string.
    return jsonResponse(std::string(bytes.begin(), bytes.end()));
  }
  throw notFound("Unknown operation: fs/" + std::string(name));
}

}  // namespace vellora::bridge
