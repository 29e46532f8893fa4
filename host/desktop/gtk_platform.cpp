/*
 * Implements the platform interface over one attached GTK window. Public methods, called from
 * worker threads, send their work to the main thread through the dispatcher's call or run and
 * block until it reports back. Private helpers read GTK state there and turn logical pixels into
 * physical ones by multiplying by the integer scale factor. attachWindow must come before any call
 * that touches the window; before it and after detachWindow, window() throws, and the caller gets
 * that exception. Configure events queue one idle check, which compares the size and outer
 * position with the last reported values and emits "resized" or "moved" only when they differ.
 */
#include "gtk_platform.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include <gdk/gdkx.h>

#include "native_dialogs.hpp"

namespace vellora::desktop {

GtkPlatform::GtkPlatform(MainThreadDispatcher& mainThread) : mainThread_(mainThread) {}

// Detaching removes the idle source and the signal handler, both of which hold `this`, so neither
// can run after destruction.
GtkPlatform::~GtkPlatform() { detachWindow(); }

void GtkPlatform::attachWindow(GtkWindow* window, WindowEventSink events) {
  window_ = window;
  events_ = std::move(events);
  // Seeding the last values with the geometry at attach time means the first idle check reports
  // only what has changed since then.
  lastSize_ = currentInnerSize();
  lastPosition_ = currentOuterPosition();
  // GTK's own handler ends the configure-event emission, so the change is read once GTK has
  // processed it, from an idle callback (one per burst of events).
  configureHandler_ = g_signal_connect(
      window, "configure-event",
      G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
        auto* self = static_cast<GtkPlatform*>(data);
        // A check is already queued, so a burst of configure events is coalesced: five events
        // before the idle runs give one reportGeometryChanges call.
        if (self->geometryCheck_ != 0) return FALSE;
        self->geometryCheck_ = g_idle_add(
            [](gpointer data) -> gboolean {
              auto* self = static_cast<GtkPlatform*>(data);
              // Cleared before reporting, so a configure event during the report queues a fresh
              // check, and detachWindow never removes a source that has already finished.
              self->geometryCheck_ = 0;
              self->reportGeometryChanges();
              return G_SOURCE_REMOVE;
            },
            self);
        // FALSE lets GTK's own handler still process the event.
        return FALSE;
      }),
      this);
}

void GtkPlatform::detachWindow() {
  // A pending idle would otherwise call reportGeometryChanges on a detached or destroyed object.
  if (geometryCheck_ != 0) g_source_remove(geometryCheck_);
  geometryCheck_ = 0;
  if (window_ && configureHandler_) g_signal_handler_disconnect(window_, configureHandler_);
  configureHandler_ = 0;
  window_ = nullptr;
  events_ = nullptr;
}

GtkWindow* GtkPlatform::window() const {
  // Inside call or run this exception is caught and rethrown on the waiting worker's thread.
  if (!window_) throw std::runtime_error("the main window is not open");
  return window_;
}

// An integer factor, so physical = logical × scale: 800×600 at scale 2 is reported as 1600×1200.
int GtkPlatform::scale() const { return gtk_widget_get_scale_factor(GTK_WIDGET(window())); }

bridge::Size GtkPlatform::currentInnerSize() const {
  int width = 0;
  int height = 0;
  gtk_window_get_size(window(), &width, &height);
  return {width * scale(), height * scale()};
}

bridge::Position GtkPlatform::currentInnerPosition() const {
  GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(window()));
  int x = 0;
  int y = 0;
  // Before the window is realized there is no GdkWindow, and the position stays (0, 0).
  if (gdkWindow) gdk_window_get_origin(gdkWindow, &x, &y);
  return {x * scale(), y * scale()};
}

// The frame's origin on the screen: what gtk_window_move takes, so that moving the window to
// the position read here leaves it where it is.
bridge::Position GtkPlatform::currentOuterPosition() const {
  int x = 0;
  int y = 0;
  gtk_window_get_position(window(), &x, &y);
  return {x * scale(), y * scale()};
}

GdkRectangle GtkPlatform::frameExtents() const {
  // Zero-initialised, so an unrealized window gives an outer size of 0×0.
  GdkRectangle extents{};
  if (GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(window()))) {
    gdk_window_get_frame_extents(gdkWindow, &extents);
  }
  return extents;
}

void GtkPlatform::reportGeometryChanges() {
  // After detachWindow the sink is empty and nothing is reported.
  if (!events_) return;
  const bridge::Size size = currentInnerSize();
  if (size.width != lastSize_.width || size.height != lastSize_.height) {
    lastSize_ = size;
    // Only integers go into the payload, so no JSON escaping is needed.
    events_("resized", "{\"width\":" + std::to_string(size.width) +
                           ",\"height\":" + std::to_string(size.height) + "}");
  }
  const bridge::Position position = currentOuterPosition();
  if (position.x != lastPosition_.x || position.y != lastPosition_.y) {
    lastPosition_ = position;
    events_("moved", "{\"x\":" + std::to_string(position.x) + ",\"y\":" +
                         std::to_string(position.y) + "}");
  }
}

std::optional<std::vector<std::string>> GtkPlatform::openDialog(
    const bridge::OpenDialogOptions& options) {
  // The dialog calls `done` when the user answers, and the worker blocks until then; window() is
  // evaluated on the main thread.
  return mainThread_.call<dialogs::Paths>([this, options](auto done) {
    dialogs::chooseFilesToOpen(window(), options, std::move(done));
  });
}

std::optional<std::string> GtkPlatform::saveDialog(const bridge::SaveDialogOptions& options) {
  return mainThread_.call<std::optional<std::string>>([this, options](auto done) {
    dialogs::chooseFileToSave(window(), options, std::move(done));
  });
}

void GtkPlatform::messageDialog(const std::string& title, const std::string& text) {
  mainThread_.call<bool>([this, title, text](auto done) {
    // The message dialog's callback takes no value, so it is wrapped to complete with true, which
    // is then discarded.
    dialogs::showMessage(window(), title, text, [done = std::move(done)] { done(true); });
  });
}

bool GtkPlatform::confirmDialog(const std::string& title, const std::string& text) {
  return mainThread_.call<bool>([this, title, text](auto done) {
    dialogs::askConfirmation(window(), title, text, std::move(done));
  });
}

void GtkPlatform::openUrl(const std::string& url) { openUrlUnchecked(url, "Failed to open URL: "); }

namespace {

// A local path as a file: URI (percent-encoded), or empty when it cannot be one.
std::string fileUri(const std::string& path) {
  // GLib returns null for paths it cannot express as a file URI, for example relative ones; the
  // result is copied and the GLib string freed.
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  if (!uri) return {};
  std::string result = uri;
  g_free(uri);
  return result;
}

}  // namespace

void GtkPlatform::openPath(const std::string& path) {
  const std::string uri = fileUri(path);
  if (uri.empty()) throw std::runtime_error("Failed to open file: not a local path");
  openUrlUnchecked(uri, "Failed to open file: ");
}

void GtkPlatform::showInFolder(const std::string& path) {
  const std::string uri = fileUri(path);
  if (uri.empty()) throw std::runtime_error("Failed to show the file: not a local path");
  // The desktop's file manager selects the file in its folder; without one on the session bus,
  // the folder itself is opened.
  GError* error = nullptr;
  // This D-Bus lookup and call run on the calling thread, not through the dispatcher, and wait at
  // most 5000 ms for the reply.
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus) {
    const gchar* items[] = {uri.c_str(), nullptr};
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
        "ShowItems", g_variant_new("(^ass)", items, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
    g_object_unref(bus);
    if (reply) {
      g_variant_unref(reply);
      return;
    }
  }
  // The error may come from either the bus lookup or the method call; it is only freed, never
  // reported.
  if (error) g_error_free(error);
  const std::string folder = fileUri(std::filesystem::path(path).parent_path().string());
  openUrlUnchecked(folder, "Failed to show the file: ");
}

void GtkPlatform::openUrlUnchecked(const std::string& uri, const char* failurePrefix) {
  // Capturing `uri` by reference works because run waits until the lambda has finished on the main
  // thread. An empty string stands for success; otherwise the GError text is carried back as the
  // result.
  const std::string failure = mainThread_.run([this, &uri] {
    GError* error = nullptr;
    if (gtk_show_uri_on_window(window(), uri.c_str(), GDK_CURRENT_TIME, &error)) return std::string();
    std::string message = error->message;
    g_error_free(error);
    return message;
  });
  // The exception is thrown on the caller's thread, for example "Failed to open file: " followed
  // by the GTK message.
  if (!failure.empty()) throw std::runtime_error(failurePrefix + failure);
}

bridge::Size GtkPlatform::innerSize() {
  return mainThread_.run([this] { return currentInnerSize(); });
}

bridge::Size GtkPlatform::outerSize() {
  return mainThread_.run([this] {
    const GdkRectangle extents = frameExtents();
    // The frame extents include the window decorations and are scaled like the inner size.
    return bridge::Size{extents.width * scale(), extents.height * scale()};
  });
}

bridge::Position GtkPlatform::innerPosition() {
  return mainThread_.run([this] { return currentInnerPosition(); });
}

bridge::Position GtkPlatform::outerPosition() {
  return mainThread_.run([this] { return currentOuterPosition(); });
}

double GtkPlatform::scaleFactor() {
  return mainThread_.run([this] { return static_cast<double>(scale()); });
}

bool GtkPlatform::isMaximized() {
  return mainThread_.run([this] { return gtk_window_is_maximized(window()) != FALSE; });
}

void GtkPlatform::maximize() {
  mainThread_.run([this] {
    gtk_window_maximize(window());
    // The dummy return gives run a value type, since `done(work())` cannot take a void expression.
    return true;
  });
}

void GtkPlatform::unmaximize() {
  mainThread_.run([this] {
    gtk_window_unmaximize(window());
    return true;
  });
}

void GtkPlatform::present() {
  mainThread_.run([this] {
    // Returning false instead of going through window() means a second start during startup does
    // not raise an error.
    if (!window_) return false;  // still starting: the window shows itself once created
    gtk_window_deiconify(window_);
    // The window manager lets a window come to the front only with a current timestamp; GTK's
    // own would be that of the last input in this program, which looks stale.
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window_));
    // On X11 the server's current time is used; other backends fall back to GDK_CURRENT_TIME.
    const guint32 now = surface && GDK_IS_X11_WINDOW(surface) ? gdk_x11_get_server_time(surface) : GDK_CURRENT_TIME;
    gtk_window_present_with_time(window_, now);
    return true;
  });
}

void GtkPlatform::minimize() {
  mainThread_.run([this] {
    gtk_window_iconify(window());
    return true;
  });
}

void GtkPlatform::setSize(bridge::Size size, bool logical) {
  mainThread_.run([this, size, logical] {
    // Physical values are divided by the scale and rounded: 1601 at scale 2 gives lround(800.5) =
    // 801. The max keeps each side at least 1.
    const double divisor = logical ? 1.0 : scale();
    gtk_window_resize(window(), std::max(1, static_cast<int>(std::lround(size.width / divisor))),
                      std::max(1, static_cast<int>(std::lround(size.height / divisor))));
    return true;
  });
}

void GtkPlatform::setPosition(bridge::Position position, bool logical) {
  mainThread_.run([this, position, logical] {
    const double divisor = logical ? 1.0 : scale();
    // No clamp here, since window positions may be negative.
    gtk_window_move(window(), static_cast<int>(std::lround(position.x / divisor)),
                    static_cast<int>(std::lround(position.y / divisor)));
    return true;
  });
}

}  // namespace vellora::desktop
