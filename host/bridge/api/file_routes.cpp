/*
 * Serves /api/files. It brings bytes into the session either by opening a path through the file
 * system scope or from an uploaded request body. It then returns, saves or forgets those bytes by
 * file id. Both ways of adding build a FileHandle with a name reduced to a base name, a content
 * type chosen from that name and a last-modified time in milliseconds, and both answer the same
 * JSON record. Saving writes the held bytes atomically to the scope's write target.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>

#include "bridge/http/content_type.hpp"
#include "bridge/api/engine_routes.hpp"
#include "bridge/services/file_io.hpp"
#include "bridge/http/http_error.hpp"
#include "bridge/http/json_body.hpp"
#include "bridge/http/uri.hpp"
#include "bridge/services/safe_file_name.hpp"

namespace vellora::bridge {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::int64_t nowInMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Falls back to the current time when fstat fails. The nanoseconds are cut to whole milliseconds:
// 12 s and 345678901 ns gives 12345.
std::int64_t modifiedInMilliseconds(const FileDescriptor& fd) {
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return nowInMilliseconds();
  return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
}

// This is the record both adding routes answer, and size is the number of bytes held.
json fileRecord(const std::string& id, const FileHandle& file) {
  return {{"fileId", id},
          {"name", file.name},
          {"size", file.bytes->size()},
          {"lastModified", file.lastModified},
          {"type", file.type}};
}

// The last-modified time of a dropped file, as the page's File object reported it.
std::int64_t lastModifiedHeader(const Request& request) {
  // A missing header means the current time.
  const std::string value = request.header("x-file-last-modified");
  if (value.empty()) return nowInMilliseconds();
  try {
    std::size_t used = 0;
    const auto milliseconds = std::stoll(value, &used);
    // Only a fully numeric value is accepted. "123abc" leaves used at 3 and falls through to the
    // error, as does a value stoll cannot parse or that overflows.
    if (used == value.size()) return milliseconds;
  } catch (const std::exception&) {
  }
  throw badRequest("Header X-File-Last-Modified must be a number of milliseconds");
}

}  // namespace

Response EngineRoutes::files(const Call& call) {
  auto& files = call.session->files;

  if (call.is("POST", 2, "open")) {
    const std::string requested = requireString(parseJsonBody(call.request), "path");
    // The file is opened read-only and non-blocking, without taking a controlling terminal.
    const FileDescriptor opened = scope_.open(requested, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    FileHandle file;
    // The name comes from the last component of the requested path.
    file.name = safeBaseName(fs::path(requested).filename().string());
    file.bytes = std::make_shared<const Bytes>(readRegularFile(opened, requested));
    // The time is read from the same descriptor as the bytes, so both describe the same opened
    // file.
    file.lastModified = modifiedInMilliseconds(opened);
    // An opened document is never saved over, as the command line never writes over an input.
    scope_.rememberInput(opened);
    file.type = contentTypeForName(file.name);
    const auto record = fileRecord(files.add(file), file);
    return jsonResponse(record);
  }
  if (call.is("POST", 1)) {
    // The header is decoded first, so the emptiness check applies to the decoded name.
    const std::string sent = percentDecode(call.request.header("x-file-name"));
    if (sent.empty()) throw badRequest("Header X-File-Name is missing");
    // The name goes on into archive entries and result names: never a path.
    const std::string name = safeBaseName(sent);
    FileHandle file;
    file.name = name;
    file.lastModified = lastModifiedHeader(call.request);
    file.type = contentTypeForName(name);
    // The request body is copied into a new shared buffer.
    file.bytes = std::make_shared<const Bytes>(call.request.body);
    const auto record = fileRecord(files.add(file), file);
    return jsonResponse(record);
  }
  if (call.segments.size() < 2) throw notFound("Unknown route: " + call.request.path);
  const std::string& id = call.segments[1];

  if (call.is("GET", 2)) {
    const FileHandle file = files.get(id);
    // An empty type is served as generic binary.
    return Response::bytes(*file.bytes, file.type.empty() ? "application/octet-stream" : file.type);
  }
  if (call.is("POST", 3, "save")) {
    const FileHandle file = files.get(id);
    const WriteTarget target = scope_.writeTarget(requireString(parseJsonBody(call.request), "path"));
    // The local handle copy keeps the bytes alive during the write, even if the file is removed
    // concurrently.
    writeFileAtomically(target, [&](const ByteWriter& write) { write(*file.bytes); });
    return jsonResponse(nullptr);
  }
  if (call.is("DELETE", 2)) {
    files.remove(id);
    return jsonResponse(nullptr);
  }
  throw notFound("Unknown route: " + call.request.path);
}

}  // namespace vellora::bridge
