#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "main_thread.hpp"
#include "bridge/services/platform.hpp"

namespace vellora::desktop {

// The router's view of the desktop: native dialogs, the system opener and the main window.
// Every call arrives on a router worker thread and is carried out on the GTK main thread.
// Geometry is in physical pixels (logical pixels times the window's scale factor). Positions
// set are the frame's (outer) position, as GTK places windows.
class GtkPlatform final : public bridge::Platform {
 public:
  // Receives "resized" ({width, height}: the inner size) and "moved" ({x, y}: the outer
  // position, the one setPosition takes) with a JSON payload in physical pixels; called on the
  // main thread.
  using WindowEventSink = std::function<void(const std::string& name, const std::string& payload)>;

  explicit GtkPlatform(MainThreadDispatcher& mainThread);
  ~GtkPlatform() override;
  GtkPlatform(const GtkPlatform&) = delete;
  GtkPlatform& operator=(const GtkPlatform&) = delete;

  // Main thread only. Calls before a window is attached fail; the window must outlive the
  // attachment (detach when it is destroyed).
  void attachWindow(GtkWindow* window, WindowEventSink events);
  void detachWindow();

  std::optional<std::vector<std::string>> openDialog(const bridge::OpenDialogOptions& options) override;
  std::optional<std::string> saveDialog(const bridge::SaveDialogOptions& options) override;
  void messageDialog(const std::string& title, const std::string& text) override;
  bool confirmDialog(const std::string& title, const std::string& text) override;
  void openUrl(const std::string& url) override;
  void openPath(const std::string& path) override;
  void showInFolder(const std::string& path) override;

  bridge::Size innerSize() override;
  bridge::Size outerSize() override;
  bridge::Position innerPosition() override;
  bridge::Position outerPosition() override;
  double scaleFactor() override;
  bool isMaximized() override;
  void maximize() override;
  void unmaximize() override;
  void minimize() override;
  void setSize(bridge::Size size, bool logical) override;
  void setPosition(bridge::Position position, bool logical) override;

  // Brings the window to the front (restored if minimised), as a file opened from another
  // start asks; nothing before the window is attached. Any thread but the main one.
  void present();

 private:
  // Hands the URI to the system opener; the callers have checked it. Any thread.
  void openUrlUnchecked(const std::string& uri, const char* failurePrefix);

  // Main-thread helpers.
  GtkWindow* window() const;
  int scale() const;
  bridge::Size currentInnerSize() const;
  bridge::Position currentInnerPosition() const;
  bridge::Position currentOuterPosition() const;
  GdkRectangle frameExtents() const;
  void reportGeometryChanges();

  MainThreadDispatcher& mainThread_;
  GtkWindow* window_ = nullptr;
  WindowEventSink events_;
  gulong configureHandler_ = 0;
  guint geometryCheck_ = 0;  // idle source reading the geometry after configure events
  bridge::Size lastSize_{};
  bridge::Position lastPosition_{};
};

}  // namespace vellora::desktop
