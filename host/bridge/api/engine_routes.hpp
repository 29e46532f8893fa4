#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bridge/api/engine_session.hpp"
#include "bridge/services/file_system_scope.hpp"
#include "bridge/http/http_message.hpp"
#include "bridge/api/job_registry.hpp"
#include "bridge/api/tool_routes.hpp"
#include "vellora/engine/core/cancel.hpp"
#include "vellora/engine/core/document.hpp"
#include "vellora/engine/core/raster.hpp"

namespace vellora::bridge {

// The engine operations under /api/: files, documents, rasteriser documents (proxies), page
// images and jobs, all held per session. Each collection lives in its own <name>_routes.cpp;
// what a tool adds to them comes from the tool routes table (tool_routes.hpp).
class EngineRoutes {
 public:
  EngineRoutes(FileSystemScope& scope, std::chrono::milliseconds longestJobWait, unsigned threads);

  Response handle(const Request& request);

  // What the sessions hold (see SessionRegistry::handleCounts) and the jobs not yet released.
  nlohmann::json handleCounts();

  // Ends the job status long polls at once (see JobRegistry::stopWaiting).
  void stopWaiting() { jobs_.stopWaiting(); }

 private:
  // One request, split into its path segments after "/api/". `cancel` is the request's token:
  // cancelled through `POST /api/requests/<id>/cancel` when the request carries
  // `X-Vellora-Request: <id>`, never otherwise. Pass it to every engine call that takes one.
  struct Call {
    const Request& request;
    std::vector<std::string> segments;
    std::string sessionId;
    std::shared_ptr<EngineSession> session;
    engine::CancelToken cancel;

    bool is(std::string_view method, std::size_t segmentCount) const {
      return request.method == method && segments.size() == segmentCount;
    }
    bool is(std::string_view method, std::size_t segmentCount, std::string_view last) const {
      return is(method, segmentCount) && segments.back() == last;
    }
  };

  Response files(const Call& call);
  Response documents(const Call& call);
  Response proxies(const Call& call);
  Response images(const Call& call);
  Response jobs(const Call& call);
  Response requests(const Call& call);
  Response tools(const Call& call);
  Response endSession(const Request& request);
  ToolRequest toolRequest(const Call& call) const { return {call.request, *call.session, call.cancel}; }

  FileSystemScope& scope_;
  std::chrono::milliseconds longestJobWait_;
  ToolRoutes tools_ = allToolRoutes(scope_);
  SessionRegistry sessions_;
  JobRegistry jobs_;  // after the sessions: destroyed first, so no job outlives what it uses
};

// A rendered page as a PNG answer with headers X-Image-Width and X-Image-Height.
Response pngResponse(int width, int height, std::vector<std::uint8_t> png);
// Encodes the raster (fast PNG settings, for the screen) and frees its pixels. A request
// cancelled before its answer is ready ends cancelled, also while the image was being encoded.
Response imageResponse(engine::Raster raster, const engine::CancelToken& cancel = {});

}  // namespace vellora::bridge
