/*
 * Keeps the session map behind one mutex. A lookup creates a session on demand, ending a session
 * removes it and cancels its in-flight requests, and counting copies the session pointers out
 * before summing their tables.
 */
#include "bridge/api/engine_session.hpp"

namespace vellora::bridge {

std::shared_ptr<EngineSession> SessionRegistry::get(const std::string& id) {
  std::lock_guard lock(mutex_);
  auto& session = sessions_[id];
  // operator[] inserts a null pointer for a new id, which is filled in here. Later gets with the
  // same id therefore share one session.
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
  // Requests still running hold their own shared pointer to the session, so its tables live until
  // those requests return. Cancelling tells them to stop.
  ended->requests.cancelAll();
  // Freed outside the lock: closing proxies waits for their workers.
}

nlohmann::json SessionRegistry::handleCounts() {
  // Pointers are copied under the lock and counted afterwards, so no table's lock is taken while
  // the registry's lock is held.
  std::vector<std::shared_ptr<EngineSession>> sessions;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [id, session] : sessions_) sessions.push_back(session);
  }
  std::size_t files = 0, documents = 0, proxies = 0, images = 0, comparisons = 0;
  for (const auto& session : sessions) {
    files += session->files.size();
    documents += session->documents.size();
    proxies += session->proxies.size();
    images += session->images.size();
    comparisons += session->comparisons.size();
  }
  return {{"sessions", sessions.size()}, {"files", files},   {"documents", documents},
          {"proxies", proxies},          {"images", images}, {"comparisons", comparisons}};
}

}  // namespace vellora::bridge
