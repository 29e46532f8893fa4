#include <algorithm>
#include <string>

#include "bridge/services/file_io.hpp"
#include "bridge/services/host_services.hpp"
#include "bridge/http/http_error.hpp"
#include "bridge/http/json_body.hpp"
#include "bridge/http/uri.hpp"

namespace vellora::bridge {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

json listFolder(const fs::path& folder) {
  json entries = json::array();
  for (const auto& item : fs::directory_iterator(folder)) {
    std::error_code error;
    entries.push_back({{"name", item.path().filename().string()},
                       {"isDirectory", item.is_directory(error)},
                       {"isFile", item.is_regular_file(error)},
                       {"isSymlink", item.is_symlink(error)}});
  }
  std::sort(entries.begin(), entries.end(),
            [](const json& a, const json& b) { return a["name"].get<std::string>() < b["name"].get<std::string>(); });
  return entries;
}

}  // namespace

Response HostServices::fileSystem(std::string_view name, const Request& request) {
  if (name == "write_file") {
    const std::string header = request.header("x-vellora-path");
    if (header.empty()) throw badRequest("Header X-Vellora-Path is missing");
    writeFileAtomically(scope_.resolve(percentDecode(header)), request.body);
    return jsonResponse(nullptr);
  }

  const json body = parseJsonBody(request);
  const fs::path path = scope_.resolve(requireString(body, "path"));
  if (name == "exists") return jsonResponse(fs::exists(path));
  if (name == "mkdir") {
    if (optionalBool(body, "recursive", false)) {
      fs::create_directories(path);
    } else if (!fs::create_directory(path)) {
      throw std::system_error(std::make_error_code(std::errc::file_exists), "Cannot create folder " + path.string());
    }
    return jsonResponse(nullptr);
  }
  if (name == "read_dir") return jsonResponse(listFolder(path));
  if (name == "read_file") return Response::bytes(readWholeFile(path), "application/octet-stream");
  if (name == "read_text_file") {
    const auto bytes = readWholeFile(path);
    return jsonResponse(std::string(bytes.begin(), bytes.end()));
  }
  throw notFound("Unknown operation: fs/" + std::string(name));
}

}  // namespace vellora::bridge
