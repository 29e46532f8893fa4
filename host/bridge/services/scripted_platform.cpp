/*
 * Implements the headless platform, keeping every answer and all window state in memory behind one
 * mutex. Tests queue dialog answers through queueAnswers, and openDialog and saveDialog pop them
 * in order. URL and path requests are recorded for openedUrls and openedPaths and echoed to
 * standard error. Window changes update the stored size, position and maximised flag, then report
 * through the event sink after the lock is released.
 */
#include "bridge/services/scripted_platform.hpp"

#include <iostream>
#include <stdexcept>

namespace vellora::bridge {

using nlohmann::json;

namespace {

std::optional<std::vector<std::string>> openAnswer(const json& answer) {
  // Null is the scripted form of a cancelled dialog.
  if (answer.is_null()) return std::nullopt;
  if (answer.is_string()) return std::vector<std::string>{answer.get<std::string>()};
  // An array counts only if every element is a string. An empty array passes and becomes an empty
  // selection, which is not the same as null.
  if (answer.is_array() && std::all_of(answer.begin(), answer.end(), [](const json& p) { return p.is_string(); })) {
    return answer.get<std::vector<std::string>>();
  }
  throw std::invalid_argument("An open-dialog answer is a path, a list of paths or null");
}

std::optional<std::string> saveAnswer(const json& answer) {
  if (answer.is_null()) return std::nullopt;
  if (answer.is_string()) return answer.get<std::string>();
  throw std::invalid_argument("A save-dialog answer is a path or null");
}

const json& listField(const json& script, const char* name) {
  static const json empty = json::array();
  auto it = script.find(name);
  // A missing or null field reads as no answers, so a script may give only "open" or only "save".
  if (it == script.end() || it->is_null()) return empty;
  if (!it->is_array()) throw std::invalid_argument(std::string("\"") + name + "\" must be a list of answers");
  return *it;
}

}  // namespace

void ScriptedPlatform::queueAnswers(const json& script) {
  if (!script.is_object()) throw std::invalid_argument("The dialog script must be a record");
  // Validate everything before queueing anything, so a bad script changes nothing.
  std::vector<std::optional<std::vector<std::string>>> opens;
  std::vector<std::optional<std::string>> saves;
  // Each conversion may throw. Nothing is queued until both loops finish, so a bad answer anywhere
  // leaves both queues untouched.
  for (const auto& answer : listField(script, "open")) opens.push_back(openAnswer(answer));
  for (const auto& answer : listField(script, "save")) saves.push_back(saveAnswer(answer));

  std::lock_guard lock(mutex_);
  // Appending keeps answers from earlier calls ahead of these, so scripts are consumed in the
  // order they were queued.
  openAnswers_.insert(openAnswers_.end(), opens.begin(), opens.end());
  saveAnswers_.insert(saveAnswers_.end(), saves.begin(), saves.end());
}

void ScriptedPlatform::setEventSink(EventSink sink) {
  std::lock_guard lock(mutex_);
  sink_ = std::move(sink);
}

std::vector<std::string> ScriptedPlatform::openedUrls() const {
  std::lock_guard lock(mutex_);
  return openedUrls_;
}

std::optional<std::vector<std::string>> ScriptedPlatform::openDialog(const OpenDialogOptions&) {
  std::lock_guard lock(mutex_);
  // An empty queue answers as a cancelled dialog.
  if (openAnswers_.empty()) return std::nullopt;
  auto answer = std::move(openAnswers_.front());
  openAnswers_.pop_front();
  return answer;
}

std::optional<std::string> ScriptedPlatform::saveDialog(const SaveDialogOptions&) {
  std::lock_guard lock(mutex_);
  if (saveAnswers_.empty()) return std::nullopt;
  auto answer = std::move(saveAnswers_.front());
  saveAnswers_.pop_front();
  return answer;
}

void ScriptedPlatform::messageDialog(const std::string& title, const std::string& text) {
  std::lock_guard lock(mutex_);
  // Writing under the lock keeps lines from concurrent calls from interleaving.
  std::cerr << "[message] " << title << ": " << text << std::endl;
}

bool ScriptedPlatform::confirmDialog(const std::string& title, const std::string& text) {
  std::lock_guard lock(mutex_);
  std::cerr << "[confirm, answered yes] " << title << ": " << text << std::endl;
  // Every confirmation returns true, whatever the text.
  return true;
}

void ScriptedPlatform::openUrl(const std::string& url) {
  std::lock_guard lock(mutex_);
  openedUrls_.push_back(url);
  std::cerr << "[open-url] " << url << std::endl;
}

std::vector<std::string> ScriptedPlatform::openedPaths() const {
  std::lock_guard lock(mutex_);
  return openedPaths_;
}

void ScriptedPlatform::openPath(const std::string& path) {
  std::lock_guard lock(mutex_);
  openedPaths_.push_back("open " + path);
  std::cerr << "[open-path] " << path << std::endl;
}

void ScriptedPlatform::showInFolder(const std::string& path) {
  std::lock_guard lock(mutex_);
  openedPaths_.push_back("show " + path);
  std::cerr << "[show-in-folder] " << path << std::endl;
}

Size ScriptedPlatform::innerSize() {
  std::lock_guard lock(mutex_);
  return size_;
}

// The record keeps one size, so outer and inner sizes are always equal.
Size ScriptedPlatform::outerSize() { return innerSize(); }

Position ScriptedPlatform::innerPosition() {
  std::lock_guard lock(mutex_);
  return position_;
}

// Likewise, there is a single stored position.
Position ScriptedPlatform::outerPosition() { return innerPosition(); }

double ScriptedPlatform::scaleFactor() { return 1.0; }

bool ScriptedPlatform::isMaximized() {
  std::lock_guard lock(mutex_);
  return maximized_;
}

void ScriptedPlatform::maximize() { setMaximized(true); }

void ScriptedPlatform::unmaximize() { setMaximized(false); }

// The stored size is kept either way, so maximize and unmaximize both report "resized" with the
// same numbers, 1200 x 800 by default.
void ScriptedPlatform::setMaximized(bool maximized) {
  Size size;
  {
    std::lock_guard lock(mutex_);
    maximized_ = maximized;
    size = size_;
  }
  // notify runs after the lock is released because it takes the same non-recursive mutex itself.
  notify("resized", {{"width", size.width}, {"height", size.height}});
}

void ScriptedPlatform::minimize() {}

// With a scale factor of 1, logical and physical pixels are the same.
void ScriptedPlatform::setSize(Size size, bool) {
  {
    std::lock_guard lock(mutex_);
    size_ = size;
    // Any explicit size leaves the window unmaximised.
    maximized_ = false;
  }
  notify("resized", {{"width", size.width}, {"height", size.height}});
}

void ScriptedPlatform::setPosition(Position position, bool) {
  {
    std::lock_guard lock(mutex_);
    position_ = position;
  }
  notify("moved", {{"x", position.x}, {"y", position.y}});
}

void ScriptedPlatform::notify(const std::string& name, const json& payload) {
  EventSink sink;
  {
    std::lock_guard lock(mutex_);
    // The sink is copied so it can run without the lock; a sink that calls back into this platform
    // therefore does not deadlock.
    sink = sink_;
  }
  // With no sink set, events are dropped.
  if (sink) sink(name, payload.dump());
}

}  // namespace vellora::bridge
