#include "bridge/api/engine_session.hpp"

namespace vellora::bridge {

std::shared_ptr<EngineSession> SessionRegistry::get(const std::string& id) {
  std::lock_guard lock(mutex_);
  auto& session = sessions_[id];
  if (!session) session = std::make_shared<EngineSession>();
  return session;
}

void SessionRegistry::end(const std::string& id) {
  std::shared_ptr<EngineSession> ended;
  {
    std::lock_guard lock(mutex_);
    auto it = sessions_.find(id);
    if (it == sessions_.end()) return;
    ended = std::move(it->second);
    sessions_.erase(it);
  }
  ended->requests.cancelAll();
  // Freed outside the lock: closing proxies waits for their workers.
}

}  // namespace vellora::bridge
