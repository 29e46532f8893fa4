/*
 * Entry point for every /api/ request. It splits the path into percent-decoded segments and
 * handles session ending. It then resolves the session named by the X-Vellora-Session header and
 * dispatches on the first segment to the collection handlers. The registry creates a session on
 * first use, so any accepted id starts a new empty one. When a request carries X-Vellora-Request,
 * it is registered through an InFlightRequest that lives until handle() returns, and its token
 * travels in the Call.
 */
#include "bridge/api/engine_routes.hpp"

#include <malloc.h>

#include <optional>

#include "bridge/http/http_error.hpp"
#include "bridge/http/json_body.hpp"
#include "bridge/http/uri.hpp"

namespace vellora::bridge {

namespace {

constexpr std::string_view kPrefix = "/api/";
constexpr std::size_t kLongestSessionId = 128;

// The /api/ prefix is removed without a check, and each piece is decoded after splitting, so an
// encoded slash stays inside one segment. Example: "/api/documents/document-7/render" gives
// documents, document-7, render. A trailing slash ends the loop without adding an empty segment,
// while "a//b" yields an empty middle one.
std::vector<std::string> segmentsOf(std::string_view path) {
  std::vector<std::string> segments;
  path.remove_prefix(kPrefix.size());
  while (!path.empty()) {
    const auto slash = path.find('/');
    segments.push_back(percentDecode(path.substr(0, slash)));
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return segments;
}

// Empty ids and ids over 128 characters are refused; any other string is accepted as an id.
std::string checkedSessionId(const std::string& id) {
  if (id.empty()) throw badRequest("Header X-Vellora-Session is missing");
  if (id.size() > kLongestSessionId) throw badRequest("The session id is too long");
  return id;
}

}  // namespace

EngineRoutes::EngineRoutes(FileSystemScope& scope, std::chrono::milliseconds longestJobWait, unsigned threads)
    : scope_(scope), longestJobWait_(longestJobWait), jobs_(threads) {}

Response EngineRoutes::handle(const Request& request) {
  auto segments = segmentsOf(request.path);
  if (segments.empty()) throw notFound("Unknown route: " + request.path);
  // Ending a session is matched before the header check because the session id may arrive in the
  // query instead.
  if (segments.size() == 2 && segments[0] == "session" && segments[1] == "end" && request.method == "POST") {
    return endSession(request);
  }

  const std::string sessionId = checkedSessionId(request.header("x-vellora-session"));
  // sessions_.get creates a session that is new, so every route below runs against a session
  // object.
  Call call{request, std::move(segments), sessionId, sessions_.get(sessionId), {}};
  const std::string& collection = call.segments[0];
  // Cancel requests are handled before the in-flight registration, so a cancel call is never
  // itself registered and never gets a token.
  if (collection == "requests") return requests(call);

  std::optional<InFlightRequest> inFlight;
  if (const std::string requestId = request.header("x-vellora-request"); !requestId.empty()) {
    inFlight.emplace(call.session->requests, requestId);
    call.cancel = inFlight->token();
    call.cancel.throwIfCancelled();  // cancelled before it arrived
  }
  if (collection == "files") return files(call);
  if (collection == "documents") return documents(call);
  if (collection == "proxies") return proxies(call);
  if (collection == "images") return images(call);
  if (collection == "jobs") return jobs(call);
  if (collection == "tools") return tools(call);
  throw notFound("Unknown route: " + request.path);
}

nlohmann::json EngineRoutes::handleCounts() {
  auto counts = sessions_.handleCounts();
  counts["jobs"] = jobs_.size();
  return counts;
}

Response EngineRoutes::requests(const Call& call) {
  if (!call.is("POST", 3, "cancel")) throw notFound("Unknown route: " + call.request.path);
  // Segment 1 is the id that the request to be cancelled sent in X-Vellora-Request.
  call.session->requests.cancel(call.segments[1]);
  return jsonResponse(nullptr);
}

Response EngineRoutes::tools(const Call& call) {
  if (call.is("POST", 2)) {
    // An unknown tool name falls through to not-found.
    if (const ToolAction* action = tools_.action(call.segments[1])) return (*action)(toolRequest(call));
  }
  throw notFound("Unknown route: " + call.request.path);
}

Response EngineRoutes::endSession(const Request& request) {
  auto it = request.query.find("session");
  // When both are present, the query parameter is used instead of the header.
  const std::string id = checkedSessionId(it != request.query.end() ? it->second : request.header("x-vellora-session"));
  // The session's jobs are cancelled and forgotten first. The registry then cancels the session's
  // requests and drops its tables.
  jobs_.endSession(id);
  sessions_.end(id);
  // The allocator keeps what a session freed (page rasters, document bytes) in the arenas of the
  // threads that used it, for reuse: hundreds of megabytes after a busy session. A page going
  // away is the moment to hand it back to the system.
  malloc_trim(0);
  return jsonResponse(nullptr);
}

}  // namespace vellora::bridge
