#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "bridge/http/http_message.hpp"
#include "bridge/http/request_head.hpp"

namespace vellora::bridge {

// The largest body a route takes: documents (uploads, file writes) up to the largest file the
// bridge reads; everything else is a JSON record.
inline constexpr std::size_t kMaxDocumentBody = std::size_t{512} << 20;
inline constexpr std::size_t kMaxRecordBody = std::size_t{16} << 20;

// Who the headless door is: its port, its per-launch token and whether the test routes exist.
struct DoorIdentity {
  int port = 0;
  std::string token;
  bool testRoutes = false;
};

// The first answer a request gets from its head alone, before any body is read: a refusal
// (403 for a foreign Host, Origin or site, or a missing token; 404 for the test routes of a door
// without them), or the redirect of an address that carries the token in its query. nullopt
// lets the request through.
//
// Only the X-Vellora-Token header counts as the token: a cookie or a query parameter would be
// sent along by any page the browser shows, whoever served it.
std::optional<Response> answerFromHead(const RequestHead& head, const DoorIdentity& door);

// The most body bytes the request's route takes.
std::size_t bodyLimit(const RequestHead& head);

// `GET /api/jobs/<id>?wait=...` and `POST /ipc/event/next`: requests that may wait for news.
bool isLongPoll(const RequestHead& head);

}  // namespace vellora::bridge
