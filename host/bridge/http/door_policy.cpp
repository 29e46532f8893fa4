#include "bridge/http/door_policy.hpp"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "bridge/http/access_token.hpp"
#include "bridge/http/uri.hpp"

namespace vellora::bridge {

namespace {

constexpr std::string_view kTestPrefix = "/__test/";

std::string lowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

bool isInterfaceFile(std::string_view path) {
  return !path.starts_with("/api/") && !path.starts_with("/ipc/") && !path.starts_with(kTestPrefix);
}

// The names this door answers to; anything else may be a rebound DNS name.
bool isOwnHost(const std::string& host, int port) {
  // Appended rather than added: GCC 12 warns falsely about `"literal" + string`.
  const std::string portText = std::string(":").append(std::to_string(port));
  return host == std::string("127.0.0.1").append(portText) || host == std::string("localhost").append(portText);
}

// A browser names the page that made the request; only the door's own pages may call it.
bool isOwnOrigin(const std::string& origin, int port) {
  return origin.starts_with("http://") && isOwnHost(origin.substr(7), port);
}

std::string queryParameter(const std::string& query, std::string_view name) {
  std::string_view rest = query;
  while (!rest.empty()) {
    const auto end = std::min(rest.find('&'), rest.size());
    const std::string_view item = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    if (item.size() > name.size() && item.starts_with(name) && item[name.size()] == '=') {
      return percentDecode(item.substr(name.size() + 1));
    }
  }
  return {};
}

std::string withoutTokenParameter(const std::string& query) {
  std::string kept;
  std::string_view rest = query;
  while (!rest.empty()) {
    const auto end = std::min(rest.find('&'), rest.size());
    const std::string_view item = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    if (item == "token" || item.starts_with("token=")) continue;
    if (!kept.empty()) kept += '&';
    kept += item;
  }
  return kept;
}

// An old-style address with `?token=` moves the token into the fragment, where the page reads
// it and no server log sees it. The target is always a path of this door: a path starting with
// "//" or "/\" would be read by the browser as another host.
Response tokenRedirect(const RequestHead& head, const std::string& token) {
  const std::string path = head.path();
  const bool foreignLooking = path.size() > 1 && (path[1] == '/' || path[1] == '\\');
  const std::string query = withoutTokenParameter(head.query());
  Response response = Response::json("null", 303);
  response.headers["Location"] =
      (foreignLooking ? std::string("/") : path) + (query.empty() ? "" : "?" + query) + "#token=" + token;
  return response;
}

}  // namespace

std::optional<Response> answerFromHead(const RequestHead& head, const DoorIdentity& door) {
  if (head.count("host") != 1 || !isOwnHost(lowerCase(head.header("host")), door.port)) {
    return Response::error(403, "Host not allowed");
  }
  const std::string path = head.path();
  if (path.starts_with(kTestPrefix) && !door.testRoutes) return Response::error(404, "Unknown route: " + path);

  if (isInterfaceFile(path)) {
    // The interface files hold no secret, and a page opened from elsewhere (a link, a
    // bookmark) must load; what it may then call is guarded below.
    if (head.method == "GET" && tokensEqual(queryParameter(head.query(), "token"), door.token)) {
      return tokenRedirect(head, door.token);
    }
    return std::nullopt;
  }

  if (head.count("origin") > 0 && !isOwnOrigin(lowerCase(head.header("origin")), door.port)) {
    return Response::error(403, "Requests from other sites are not allowed");
  }
  const std::string site = lowerCase(head.header("sec-fetch-site"));
  if (site == "cross-site" || site == "same-site") return Response::error(403, "Requests from other sites are not allowed");
  if (head.count("x-vellora-token") != 1 || !tokensEqual(head.header("x-vellora-token"), door.token)) {
    return Response::error(403, "Missing or wrong access token");
  }
  return std::nullopt;
}

std::size_t bodyLimit(const RequestHead& head) {
  const std::string path = head.path();
  const bool carriesDocument = path == "/ipc/fs/write_file" || path == "/api/files" || path == "/api/proxies";
  return carriesDocument ? kMaxDocumentBody : kMaxRecordBody;
}

bool isLongPoll(const RequestHead& head) {
  const std::string path = head.path();
  if (head.method == "POST" && path == "/ipc/event/next") return true;
  return head.method == "GET" && path.starts_with("/api/jobs/") && head.query().find("wait=") != std::string::npos;
}

}  // namespace vellora::bridge
