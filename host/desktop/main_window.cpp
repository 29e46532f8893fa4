#include "main_window.hpp"

#include <cstdio>

#include "app_config.hpp"
#include "injected_scripts.hpp"
#include "startup_log.hpp"

namespace vellora::desktop {
namespace {

void addScript(WebKitUserContentManager* manager, const char* source) {
  WebKitUserScript* script = webkit_user_script_new(
      source, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
      nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

void configureSettings(WebKitWebView* webView, const WebViewOptions& options) {
  WebKitSettings* settings = webkit_web_view_get_settings(webView);
  webkit_settings_set_enable_developer_extras(settings, options.developerTools);
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, options.logToConsole);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  // The interface copies processing configurations to the clipboard.
  webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
  // WebKitGTK has no built-in zoom hot keys; the zoom level stays at 1 unless set here.
  // The web process paints into the window itself. In compositing mode the first frame waits
  // for the GL compositor to start, which took 1 to 3 s where GL is drawn in software (no GPU,
  // remote and virtual displays); the interface has no 3-D or heavy animation that needs it.
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

bool opensInSystemHandler(const char* uri) {
  return uri && (g_ascii_strncasecmp(uri, "mailto:", 7) == 0 || g_ascii_strncasecmp(uri, "tel:", 4) == 0);
}

// The window shows only the interface: no second window, and no navigation to a dropped
// file (dropped files belong to the page, which reads them through its drop events). A mail
// or phone address, however the page got there, goes to the system's handler; loading it
// would only replace the interface with an error page.
gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                      gpointer openExternally) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    return FALSE;
  }
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (opensInSystemHandler(uri)) {
    webkit_policy_decision_ignore(decision);
    (*static_cast<const ExternalOpener*>(openExternally))(uri);
    return TRUE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION ||
      (uri && g_ascii_strncasecmp(uri, "file:", 5) == 0)) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  return FALSE;
}

void logLoadEvents(WebKitWebView* webView) {
  g_signal_connect(webView, "load-changed",
                   G_CALLBACK(+[](WebKitWebView* view, WebKitLoadEvent event, gpointer) {
                     if (event == WEBKIT_LOAD_FINISHED) {
                       std::fprintf(stderr, "vellora: page loaded %s\n", webkit_web_view_get_uri(view));
                     }
                   }),
                   nullptr);
  g_signal_connect(webView, "load-failed",
                   G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer) {
                     std::fprintf(stderr, "vellora: page failed to load %s: %s\n", uri, error->message);
                     return FALSE;
                   }),
                   nullptr);
}

// The window is titled as the page is ("report.pdf - Vellora" while a file is open); a page
// without a title leaves the product's name.
void followPageTitle(WebKitWebView* view, GParamSpec*, gpointer window) {
  const gchar* title = webkit_web_view_get_title(view);
  gtk_window_set_title(GTK_WINDOW(window), title && *title ? title : config::kWindowTitle);
}

}  // namespace

WebKitWebContext* createWebContext(const WebViewOptions& options) {
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", options.dataDirectory.c_str(), "base-cache-directory",
      options.cacheDirectory.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  return context;
}

MainWindow::MainWindow(WebKitWebContext* context, const WebViewOptions& options, ExternalOpener openExternally)
    : openExternally_(std::move(openExternally)) {
  window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_role(window_, config::kWindowLabel);
  gtk_window_set_title(window_, config::kWindowTitle);
  gtk_window_set_default_size(window_, config::kDefaultWidth, config::kDefaultHeight);
  GdkGeometry minimum{};
  minimum.min_width = config::kMinimumWidth;
  minimum.min_height = config::kMinimumHeight;
  gtk_window_set_geometry_hints(window_, nullptr, &minimum, GDK_HINT_MIN_SIZE);
  gtk_window_set_position(window_, GTK_WIN_POS_CENTER);
  gtk_window_set_resizable(window_, TRUE);
  gtk_window_set_decorated(window_, TRUE);
  gtk_window_maximize(window_);

  WebKitUserContentManager* scripts = webkit_user_content_manager_new();
  addScript(scripts, scripts::kMessageBoxes);
  addScript(scripts, scripts::kExternalLinks);
  startup_log::forwardPageMarks(scripts);
  webView_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                          "user-content-manager", scripts, nullptr));
  g_object_unref(scripts);
  configureSettings(webView_, options);
  g_signal_connect(webView_, "decide-policy", G_CALLBACK(decidePolicy), &openExternally_);
  g_signal_connect(webView_, "notify::title", G_CALLBACK(followPageTitle), window_);
  g_signal_connect(webView_, "create",
                   G_CALLBACK(+[](WebKitWebView*, WebKitNavigationAction*, gpointer) -> GtkWidget* {
                     return nullptr;
                   }),
                   nullptr);
  if (options.logToConsole) logLoadEvents(webView_);

  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(webView_));
  webkit_web_view_load_uri(webView_, config::kEntryUrl);
}

void MainWindow::show() const { gtk_widget_show_all(GTK_WIDGET(window_)); }

}  // namespace vellora::desktop
