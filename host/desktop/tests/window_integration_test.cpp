// The whole chain of the program, under a virtual display: the page's confirm() and alert()
// go through the scheme door and the real router to the GTK platform, which shows native
// dialogs; the test answers them like a user.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <string>

#include "bridge/http/router.hpp"
#include "gtk_platform.hpp"
#include "gtk_test_support.hpp"
#include "main_window.hpp"
#include "scheme_door.hpp"

namespace vellora::desktop {
namespace {

using test_support::spinUntil;

using namespace std::chrono_literals;
namespace fs = std::filesystem;


// Returns the last visible message dialog among the GTK top-level windows, or null when none is
// shown. Only the list is freed, not the windows in it.
GtkMessageDialog* visibleMessageDialog() {
  GtkMessageDialog* found = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* item = windows; item; item = item->next) {
    if (GTK_IS_MESSAGE_DIALOG(item->data) && gtk_widget_get_visible(GTK_WIDGET(item->data))) {
      found = GTK_MESSAGE_DIALOG(item->data);
    }
  }
  g_list_free(windows);
  return found;
}

// g_object_get hands back a copy of the "text" property that must be freed with g_free. A null
// text becomes the empty string.
std::string dialogText(GtkMessageDialog* dialog) {
  gchar* text = nullptr;
  g_object_get(dialog, "text", &text, nullptr);
  std::string result = text ? text : "";
  g_free(text);
  return result;
}

class WindowIntegrationTest : public ::testing::Test {
 protected:
  // GTK is initialised once for the suite. With no display, gtk_init_check fails and the suite
  // stops there.
  static void SetUpTestSuite() { ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "needs a display"; }

  // Builds the chain in order: the router over the platform, then the web context, then the door
  // whose handler forwards to the router. Next come the window whose URL callback goes to the
  // door, and finally the platform attached to the window so its events reach the router. It waits
  // until the first page has loaded, so each test starts with a ready page.
  void SetUp() override {
    root_ = scratch_.path();
    bridge::RouterOptions routerOptions;
    routerOptions.dirs = {root_, root_ / "tmp", root_ / "data", root_ / "config", root_ / "cache", root_ / "log"};
    routerOptions.eventWait = 100ms;  // so that closing never waits for a long-poll
    router_ = std::make_unique<bridge::Router>(platform_, routerOptions);

    options_ = {root_ / "data" / "webview", root_ / "cache" / "webview", false, false};
    context_ = createWebContext(options_);
    door_ = std::make_unique<SchemeDoor>(
        context_,
        [this](const bridge::Request& request) {
          // Blocks this worker thread until the test fulfils release_, and held_ tells the test
          // the request has arrived. A promise gives out its future once, so only one held request
          // per test.
          if (request.path == kHeldPath) {
            held_ = true;
            release_.get_future().wait();
          }
          return router_->handle(request);
        },
        workers_, false);
    window_ = std::make_unique<MainWindow>(context_, options_, [this](const std::string& url) { door_->openUrl(url); });
    platform_.attachWindow(window_->window(), [this](const std::string& name, const std::string& payload) {
      router_->emitEvent(name, payload);
    });
    window_->show();
    ASSERT_TRUE(spinUntil([this] { return !webkit_web_view_is_loading(window_->webView()); }));
  }

  // The platform is detached before its window is destroyed. The workers must drain before the
  // door and the router their jobs call are freed. The router goes last because the door's handler
  // refers to it.
  void TearDown() override {
    platform_.detachWindow();
    gtk_widget_destroy(GTK_WIDGET(window_->window()));
    window_.reset();
    mainThread_.close();
    ASSERT_TRUE(workers_.waitIdle(5s));
    door_.reset();
    g_object_unref(context_);
    router_.reset();
  }

  // Starts `script` in the page; its result is stored in window.__result.
  void startInPage(const std::string& script) {
    // The async wrapper lets the script use await. The reset keeps an earlier value from being
    // read. JSON.stringify means a string comes back quoted ("\"failed\"") and a boolean as true
    // or false.
    const std::string wrapped = "window.__result = undefined; (async () => {" + script +
                                "})().then((value) => { window.__result = JSON.stringify(value); });";
    webkit_web_view_evaluate_javascript(window_->webView(), wrapped.c_str(), -1, nullptr, nullptr, nullptr,
                                        nullptr, nullptr);
  }

  // The page's result once it is there (the empty string if it never came).
  std::string resultFromPage() {
    // Each round evaluates window.__result and spins until its callback has run. The outer loop
    // stops once the text is non-empty, and a stored JSON text is never empty.
    std::string result;
    spinUntil([&] {
      bool done = false;
      webkit_web_view_evaluate_javascript(
          window_->webView(), "window.__result ?? ''", -1, nullptr, nullptr, nullptr,
          [](GObject* view, GAsyncResult* outcome, gpointer data) {
            // The callback owns the heap pair and deletes it after writing through it.
            auto* target = static_cast<std::pair<std::string*, bool*>*>(data);
            // On a script error the result stays as it was, but done is still set so the round
            // ends.
            if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), outcome, nullptr)) {
              char* text = jsc_value_to_string(value);
              *target->first = text;
              g_free(text);
              g_object_unref(value);
            }
            *target->second = true;
            delete target;
          },
          new std::pair<std::string*, bool*>(&result, &done));
      spinUntil([&] { return done; });
      return !result.empty();
    });
    return result;
  }

  // Null when no dialog appeared before spinUntil gave up.
  GtkMessageDialog* waitForDialog() {
    GtkMessageDialog* dialog = nullptr;
    spinUntil([&] { return (dialog = visibleMessageDialog()) != nullptr; });
    return dialog;
  }

  // A request to this path waits in the handler until release_ is set.
  static constexpr const char* kHeldPath = "/test/held";
  // Written on a worker thread and read on the main thread.
  std::atomic<bool> held_ = false;
  std::promise<void> release_;

  test_support::ScratchFolder scratch_{"vellora-integration"};
  fs::path root_;
  MainThreadDispatcher mainThread_;
  GtkPlatform platform_{mainThread_};
  std::unique_ptr<bridge::Router> router_;
  WebViewOptions options_;
  // Several workers, so a held request or an open dialog does not stop other requests.
  WorkerPool workers_{8};
  WebKitWebContext* context_ = nullptr;
  std::unique_ptr<SchemeDoor> door_;
  std::unique_ptr<MainWindow> window_;
};

TEST_F(WindowIntegrationTest, ConfirmAndAlertInThePageAreAnsweredInNativeDialogs) {
  // OK resolves confirm() to true, and CANCEL resolves it to false. The expected values are the
  // JSON text of the page's result.
  for (const auto& [response, expected] : {std::pair{GTK_RESPONSE_OK, "true"}, std::pair{GTK_RESPONSE_CANCEL, "false"}}) {
    startInPage("return await window.confirm('Remove 3 pages?');");
    GtkMessageDialog* dialog = waitForDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialogText(dialog), "Remove 3 pages?");
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(dialog)), "Vellora");
    gtk_dialog_response(GTK_DIALOG(dialog), response);
    EXPECT_EQ(resultFromPage(), expected);
  }

  // alert() does not wait for the dialog: the result is read before the dialog is answered.
  startInPage("return window.alert('Done.') === undefined;");
  EXPECT_EQ(resultFromPage(), "true") << "alert returns at once";
  GtkMessageDialog* dialog = waitForDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialogText(dialog), "Done.");
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  EXPECT_TRUE(spinUntil([] { return visibleMessageDialog() == nullptr; }));
}

TEST_F(WindowIntegrationTest, TheWindowIsTitledAsItsPage) {
  const auto windowTitle = [this] { return std::string(gtk_window_get_title(window_->window())); };
  startInPage("document.title = 'report.pdf - Vellora'; return true;");
  EXPECT_TRUE(spinUntil([&] { return windowTitle() == "report.pdf - Vellora"; })) << windowTitle();

  startInPage("document.title = ''; return true;");
  // An empty page title makes the window fall back to "Vellora".
  EXPECT_TRUE(spinUntil([&] { return windowTitle() == "Vellora"; })) << windowTitle();
}

TEST_F(WindowIntegrationTest, ARequestStillBeingAnsweredWhenTheDoorClosesEndsWithAnError) {
  startInPage(std::string("try { await fetch('") + kHeldPath +
              "', {method: 'POST', body: 'x'}); return 'answered'; } catch { return 'failed'; }");
  ASSERT_TRUE(spinUntil([this] { return held_.load(); }));
  // The door is dropped while the request is still blocked in its handler. Once released, the
  // router's answer has no door to go through, so the page's fetch rejects.
  door_.reset();
  release_.set_value();
  ASSERT_TRUE(workers_.waitIdle(5s));
  EXPECT_EQ(resultFromPage(), "\"failed\"");
}

}  // namespace
}  // namespace vellora::desktop
