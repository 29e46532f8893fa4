#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <functional>
#include <string>

namespace vellora::desktop {

struct WebViewOptions {
  std::filesystem::path dataDirectory;   // localStorage and other site data persist here
  std::filesystem::path cacheDirectory;
  bool developerTools = false;
  bool logToConsole = false;             // page console messages and load events to the terminal
};

// The web context (persistent data, the private scheme is registered on it by SchemeDoor).
WebKitWebContext* createWebContext(const WebViewOptions& options);

// Hands an address the window cannot show (mail, phone) to the system's handler.
using ExternalOpener = std::function<void(const std::string& url)>;

// The one window of the program: titled as its page ("Vellora" while the page has no title),
// 1200 x 800 when restored, at least 800 x 600,
// centred, starting maximised, with the web view showing the entry document.
class MainWindow {
 public:
  MainWindow(WebKitWebContext* context, const WebViewOptions& options, ExternalOpener openExternally);
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  GtkWindow* window() const { return window_; }
  WebKitWebView* webView() const { return webView_; }
  void show() const;

 private:
  GtkWindow* window_;
  WebKitWebView* webView_;
  ExternalOpener openExternally_;
};

}  // namespace vellora::desktop
