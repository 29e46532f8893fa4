#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/services/platform.hpp"

namespace vellora::bridge {

// The platform of the headless door: nobody sits in front of it, so dialogs answer what a test
// queued (nothing queued = cancelled), message boxes and opened URLs are printed to standard
// error, confirmations answer yes (the page goes on as a user who agrees would), and the window
// is a record: 1200 x 800, maximised, scale 1. Thread-safe.
class ScriptedPlatform : public Platform {
 public:
  using EventSink = std::function<void(const std::string& name, const std::string& payloadJson)>;

  // Queues dialog answers from `{"open": [answer...], "save": [answer...]}`; an answer is a path,
  // a list of paths (open only) or null for "cancelled". Throws std::invalid_argument.
  void queueAnswers(const nlohmann::json& script);
  // Receives "resized" and "moved" when the virtual window changes, as a real window would.
  void setEventSink(EventSink sink);
  std::vector<std::string> openedUrls() const;
  // What was asked of the file opener, in order: "open <path>" or "show <path>".
  std::vector<std::string> openedPaths() const;

  std::optional<std::vector<std::string>> openDialog(const OpenDialogOptions& options) override;
  std::optional<std::string> saveDialog(const SaveDialogOptions& options) override;
  void messageDialog(const std::string& title, const std::string& text) override;
  bool confirmDialog(const std::string& title, const std::string& text) override;
  void openUrl(const std::string& url) override;
  void openPath(const std::string& path) override;
  void showInFolder(const std::string& path) override;

  Size innerSize() override;
  Size outerSize() override;
  Position innerPosition() override;
  Position outerPosition() override;
  double scaleFactor() override;
  bool isMaximized() override;
  void maximize() override;
  void unmaximize() override;
  void minimize() override;
  void setSize(Size size, bool logical) override;
  void setPosition(Position position, bool logical) override;

 private:
  void setMaximized(bool maximized);
  void notify(const std::string& name, const nlohmann::json& payload);

  mutable std::mutex mutex_;
  std::deque<std::optional<std::vector<std::string>>> openAnswers_;
  std::deque<std::optional<std::string>> saveAnswers_;
  std::vector<std::string> openedUrls_;
  std::vector<std::string> openedPaths_;
  EventSink sink_;
  Size size_{1200, 800};
  Position position_{0, 0};
  bool maximized_ = true;
};

}  // namespace vellora::bridge
