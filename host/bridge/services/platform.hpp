#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vellora::bridge {

struct DialogFilter {
  std::string name;
  std::vector<std::string> extensions;
};

struct OpenDialogOptions {
  std::string title;
  std::vector<DialogFilter> filters;
  std::optional<std::string> defaultPath;
  bool multiple = false;
  bool directory = false;
};

struct SaveDialogOptions {
  std::string title;
  std::optional<std::string> defaultPath;
  std::vector<DialogFilter> filters;
};

struct Size {
  int width = 0;
  int height = 0;
};

struct Position {
  int x = 0;
  int y = 0;
};

// What differs between the desktop window and the headless door: native dialogs, the
// system opener and the window. Implementations are called from router worker threads and
// must be thread-safe (the desktop one hands each call to the GTK main thread and waits).
class Platform {
 public:
  virtual ~Platform() = default;

  // Empty result = cancelled. A single choice is a one-element list.
  virtual std::optional<std::vector<std::string>> openDialog(const OpenDialogOptions& options) = 0;
  virtual std::optional<std::string> saveDialog(const SaveDialogOptions& options) = 0;
  virtual void messageDialog(const std::string& title, const std::string& text) = 0;
  virtual bool confirmDialog(const std::string& title, const std::string& text) = 0;

  // The URL has already passed the opener scope.
  virtual void openUrl(const std::string& url) = 0;
  // A file the user saved in this run, checked before: opened in its default program, or shown
  // selected in the file manager.
  virtual void openPath(const std::string& path) = 0;
  virtual void showInFolder(const std::string& path) = 0;

  // Window geometry; sizes and positions in physical pixels unless `logical` says otherwise.
  virtual Size innerSize() = 0;
  virtual Size outerSize() = 0;
  virtual Position innerPosition() = 0;
  virtual Position outerPosition() = 0;
  virtual double scaleFactor() = 0;
  virtual bool isMaximized() = 0;
  virtual void maximize() = 0;
  virtual void unmaximize() = 0;
  virtual void minimize() = 0;
  virtual void setSize(Size size, bool logical) = 0;
  virtual void setPosition(Position position, bool logical) = 0;
};

}  // namespace vellora::bridge
