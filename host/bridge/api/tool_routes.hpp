#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "bridge/api/engine_session.hpp"
#include "bridge/api/job_registry.hpp"
#include "bridge/http/http_message.hpp"
#include "bridge/services/file_system_scope.hpp"
#include "vellora/engine/core/cancel.hpp"
#include "vellora/engine/core/document.hpp"
#include "vellora/engine/core/pdf_proxy.hpp"

// Each tool's routes live in a file of their own (<tool>_routes.cpp) and join one table, so the
// shared collections (jobs, documents, proxies) do not change as tools are added.
namespace vellora::bridge {

// What a tool's immediate answer gets: the request, its session and its cancellation token.
struct ToolRequest {
  const Request& request;
  EngineSession& session;
  const engine::CancelToken& cancel;
};

// `POST /api/jobs/<name>` with a JSON body: the task to run. Throws HttpError 400 for a faulty
// body, before anything runs.
using JobStarter = std::function<JobRegistry::Task(std::shared_ptr<EngineSession> session, const nlohmann::json& body)>;
// `POST /api/documents/<id>/<name>`: an answer computed on an open document.
using DocumentAction = std::function<Response(const ToolRequest& call, const engine::Document& document)>;
// `POST /api/proxies/<id>/<name>`: an answer computed on a rasteriser document.
using ProxyAction = std::function<Response(const ToolRequest& call, engine::PdfProxy& proxy)>;

// `POST /api/tools/<name>`: an answer computed from the request alone.
using ToolAction = std::function<Response(const ToolRequest& call)>;

class ToolRoutes {
 public:
  // Tools that read or write paths check them against the interface's file-system scope.
  explicit ToolRoutes(const FileSystemScope& scope) : scope_(scope) {}

  const FileSystemScope& fileSystemScope() const { return scope_; }

  void addJob(const std::string& name, JobStarter start) { jobs_[name] = std::move(start); }
  void addDocumentAction(const std::string& name, DocumentAction action) { documentActions_[name] = std::move(action); }
  void addProxyAction(const std::string& name, ProxyAction action) { proxyActions_[name] = std::move(action); }
  void addAction(const std::string& name, ToolAction action) { actions_[name] = std::move(action); }

  // Null when no tool has the name.
  const JobStarter* job(const std::string& name) const { return find(jobs_, name); }
  const DocumentAction* documentAction(const std::string& name) const { return find(documentActions_, name); }
  const ProxyAction* proxyAction(const std::string& name) const { return find(proxyActions_, name); }
  const ToolAction* action(const std::string& name) const { return find(actions_, name); }

 private:
  template <typename Route>
  static const Route* find(const std::map<std::string, Route>& routes, const std::string& name) {
    auto it = routes.find(name);
    return it == routes.end() ? nullptr : &it->second;
  }

  const FileSystemScope& scope_;
  std::map<std::string, JobStarter> jobs_;
  std::map<std::string, DocumentAction> documentActions_;
  std::map<std::string, ProxyAction> proxyActions_;
  std::map<std::string, ToolAction> actions_;
};

// The routes of every tool.
ToolRoutes allToolRoutes(const FileSystemScope& scope);

// One per tool, each in its <tool>_routes.cpp.
void addAreaEffectRoutes(ToolRoutes& routes);
void addBatchRoutes(ToolRoutes& routes);
void addCombineRoutes(ToolRoutes& routes);
void addCropRoutes(ToolRoutes& routes);
void addDeskewRoutes(ToolRoutes& routes);
void addOcrRoutes(ToolRoutes& routes);
void addDeletePagesRoutes(ToolRoutes& routes);
void addPageNumberRoutes(ToolRoutes& routes);
void addSignRoutes(ToolRoutes& routes);
void addSplitRoutes(ToolRoutes& routes);
void addMergeRoutes(ToolRoutes& routes);
void addReorderRoutes(ToolRoutes& routes);
void addRotateRoutes(ToolRoutes& routes);
void addCompareRoutes(ToolRoutes& routes);

}  // namespace vellora::bridge
