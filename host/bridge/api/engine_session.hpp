#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/api/handle_table.hpp"
#include "bridge/api/request_cancellation.hpp"
#include "vellora/engine/compare/compare_documents.hpp"
#include "vellora/engine/core/document.hpp"
#include "vellora/engine/core/pdf_proxy.hpp"

namespace vellora::bridge {

using Bytes = std::vector<std::uint8_t>;

// A file the page opened or dropped; its bytes stay here.
struct FileHandle {
  std::string name;
  std::int64_t lastModified = 0;  // milliseconds since 1970
  std::string type;
  std::shared_ptr<const Bytes> bytes;
};

// A rendered page image (PNG) waiting to be fetched.
struct ImageHandle {
  int width = 0;
  int height = 0;
  std::shared_ptr<const Bytes> png;
};

// A finished comparison: its pages' blocks stay here until the page asks for their difference.
struct ComparisonHandle {
  std::mutex mutex;  // one difference computed at a time
  engine::ComparisonResult result;
};

// Everything one page load holds in the engine. Ending the session frees it all.
struct EngineSession {
  HandleTable<FileHandle> files{"file"};
  HandleTable<std::shared_ptr<engine::Document>> documents{"document"};
  HandleTable<std::shared_ptr<engine::PdfProxy>> proxies{"proxy"};
  HandleTable<ImageHandle> images{"image"};
  HandleTable<std::shared_ptr<ComparisonHandle>> comparisons{"comparison"};
  RequestCancellation requests;
};

// Sessions by the id the page chose (header X-Vellora-Session). Thread-safe.
class SessionRegistry {
 public:
  // The session, created on first use.
  std::shared_ptr<EngineSession> get(const std::string& id);
  void end(const std::string& id);

  // How many sessions there are and how many handles of each kind they hold together.
  nlohmann::json handleCounts();

 private:
  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<EngineSession>> sessions_;
};

}  // namespace vellora::bridge
