/*
 * Answers three routes used only by tests, ahead of the normal router. One simulates a later start
 * that opens files, one reports engine handles plus open file descriptors, and one queues scripted
 * dialog answers. Any other request gives nullopt so the caller can go on to the Router. An
 * HttpError from any route becomes its error answer, while other exceptions leave answerTestRoute.
 */
#include "bridge/http/test_routes.hpp"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/http/http_error.hpp"
#include "bridge/http/json_body.hpp"
#include "bridge/services/launch_files.hpp"

namespace vellora::bridge {

namespace {

nlohmann::json bodyOf(const Request& request) {
  // Reads the body bytes as characters for the JSON parser.
  return parseBoundedJson(std::string_view(reinterpret_cast<const char*>(request.body.data()), request.body.size()));
}

// A later start of the desktop program, as the single-instance guard hands it over:
// {"args": [...], "cwd": "..."}, the arguments without the program's name.
Response launch(const Request& request, Router& router) {
  const auto body = bodyOf(request);
  std::vector<std::string> args;
  try {
    // The empty invalid_argument only jumps to the shared 400. A missing or non-string-array
    // "args" throws from at() or get(), which is caught the same way.
    if (!body.is_object() || !body.contains("cwd") || !body["cwd"].is_string()) throw std::invalid_argument("");
    args = body.at("args").get<std::vector<std::string>>();
  } catch (const std::exception&) {
    return Response::error(400, R"(Expected {"args": [string, ...], "cwd": string})");
  }
  // Files go through Router::openFiles, as they would for a real second start, with "cwd" passed
  // to launchFilePaths.
  router.openFiles(launchFilePaths(args, body["cwd"].get<std::string>()));
  return Response::json("null");
}

// What the engine holds and the process's open file descriptors, for leak checks under load.
Response handles(Router& router) {
  auto counts = router.handleCounts();
  std::error_code error;
  std::size_t descriptors = 0;
  // Counts the entries of /proc/self/fd. Any error ends the loop silently with the count so far,
  // or 0 when the folder cannot be opened.
  for (auto it = std::filesystem::directory_iterator("/proc/self/fd", error); !error && it != decltype(it)();
       it.increment(error)) {
    ++descriptors;
  }
  counts["openDescriptors"] = descriptors;
  return Response::json(counts.dump());
}

Response dialogs(const Request& request, ScriptedPlatform& platform) {
  try {
    platform.queueAnswers(bodyOf(request));
  } catch (const std::invalid_argument& e) {
    return Response::error(400, e.what());
  }
  return Response::json("null");
}

}  // namespace

// Method and path must both match exactly, or the request falls through.
std::optional<Response> answerTestRoute(const Request& request, Router& router, ScriptedPlatform& platform) {
  try {
    if (request.method == "POST" && request.path == "/__test/launch") return launch(request, router);
    if (request.method == "GET" && request.path == "/__test/handles") return handles(router);
    if (request.method == "POST" && request.path == "/__test/dialogs") return dialogs(request, platform);
  } catch (const HttpError& e) {
    return Response::error(e.status(), e.what());
  }
  return std::nullopt;
}

}  // namespace vellora::bridge
