// The GTK platform under a virtual display: calls come from a worker thread, as they do from
// the router, while the test plays the user on the main thread.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <utility>
#include <vector>

#include "gtk_platform.hpp"
#include "gtk_test_support.hpp"
#include "main_window.hpp"

namespace vellora::desktop {
namespace {

using test_support::spinUntil;

using namespace std::chrono_literals;
namespace fs = std::filesystem;


// The visible top-level window of the given type, other than `except`.
template <typename Predicate>
GtkWindow* findToplevel(Predicate matches) {
  // Keeps the last visible match in list order and stays nullptr when nothing matches.
  GtkWindow* found = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* item = windows; item; item = item->next) {
    auto* window = GTK_WINDOW(item->data);
    if (gtk_widget_get_visible(GTK_WIDGET(window)) && matches(window)) found = window;
  }
  // g_list_free releases only the list; the windows in it still belong to GTK.
  g_list_free(windows);
  return found;
}

// Spins the main loop until a matching window is visible, for at most spinUntil's default
// patience, and returns nullptr if none ever appears.
GtkWindow* waitForDialog(bool (*isKind)(GtkWindow*)) {
  GtkWindow* dialog = nullptr;
  spinUntil([&] { return (dialog = findToplevel(isKind)) != nullptr; });
  return dialog;
}

bool isMessageDialog(GtkWindow* window) { return GTK_IS_MESSAGE_DIALOG(window); }
bool isFileChooser(GtkWindow* window) { return GTK_IS_FILE_CHOOSER_DIALOG(window); }

// g_object_get hands back a copy of a string property, which is freed here; an unset property
// becomes an empty string.
std::string stringProperty(gpointer object, const char* name) {
  gchar* value = nullptr;
  g_object_get(object, name, &value, nullptr);
  std::string result = value ? value : "";
  g_free(value);
  return result;
}

class GtkPlatformTest : public ::testing::Test {
 protected:
  // gtk_init_check fails without a display, so every test in the suite is stopped at once rather
  // than crashing later.
  static void SetUpTestSuite() { ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "needs a display"; }

  void SetUp() override {
    root_ = scratch_.path();
    // Data and cache folders live in the scratch folder, so each test starts from empty storage.
    options_ = {root_ / "data", root_ / "cache", false, false};
    context_ = createWebContext(options_);
    // The URL callback ignores its argument, since these tests open no links.
    window_ = std::make_unique<MainWindow>(context_, options_, [](const std::string&) {});
    // No window manager here: show it restored, so that size and position are exact.
    gtk_window_unmaximize(window_->window());
    window_->show();
    // Every event the platform reports is stored as a name and payload pair, which sawEvent
    // searches later.
    platform_.attachWindow(window_->window(), [this](const std::string& name, const std::string& payload) {
      events_.emplace_back(name, payload);
    });
    // Waits until the window is mapped, so geometry calls and dialogs have a real window to act
    // on.
    ASSERT_TRUE(spinUntil([this] { return gtk_widget_get_mapped(GTK_WIDGET(window_->window())); }));
  }

  void TearDown() override {
    // The platform is detached before the window is destroyed, so it stops referring to a widget
    // that is about to go.
    platform_.detachWindow();
    gtk_widget_destroy(GTK_WIDGET(window_->window()));
    window_.reset();
    g_object_unref(context_);
  }

  // Runs `call` on a worker thread and the main loop until it returns; `user` acts on the
  // main thread meanwhile.
  template <typename Call>
  auto fromWorker(Call call, const std::function<void()>& user = [] {}) {
    // The call runs on its own thread because platform calls block until the main thread has done
    // the work; `user` runs right away, usually before any dialog exists, which is why the helpers
    // wait for one.
    auto result = std::async(std::launch::async, std::move(call));
    user();
    // The main loop has to keep iterating while the worker waits, or the work it dispatched would
    // never run; get() then rethrows anything the call threw.
    EXPECT_TRUE(spinUntil([&] { return result.wait_for(0s) == std::future_status::ready; }));
    return result.get();
  }

  bool sawEvent(const std::string& name, const std::string& payload) const {
    for (const auto& event : events_) {
      if (event.first == name && event.second == payload) return true;
    }
    return false;
  }

  test_support::ScratchFolder scratch_{"vellora-platform"};
  fs::path root_;
  WebViewOptions options_;
  WebKitWebContext* context_ = nullptr;
  std::unique_ptr<MainWindow> window_;
  MainThreadDispatcher mainThread_;
  GtkPlatform platform_{mainThread_};
  std::vector<std::pair<std::string, std::string>> events_;
};

TEST_F(GtkPlatformTest, MessageAndConfirmDialogsReportTheUsersAnswer) {
  // Two rounds: OK must come back as true and Cancel as false.
  for (const auto& [response, expected] : {std::pair{GTK_RESPONSE_OK, true}, std::pair{GTK_RESPONSE_CANCEL, false}}) {
    const bool answer = fromWorker([this] { return platform_.confirmDialog("Delete pages", "Really?"); }, [&] {
      GtkWindow* dialog = waitForDialog(isMessageDialog);
      ASSERT_NE(dialog, nullptr);
      EXPECT_STREQ(gtk_window_get_title(dialog), "Delete pages");
      EXPECT_EQ(stringProperty(dialog, "text"), "Really?");
      EXPECT_EQ(gtk_window_get_transient_for(dialog), window_->window());
      gtk_dialog_response(GTK_DIALOG(dialog), response);
    });
    EXPECT_EQ(answer, expected);
  }

  // An empty title makes the dialog use "Vellora" as its title.
  fromWorker([this] { platform_.messageDialog("", "Saved."); return true; }, [&] {
    GtkWindow* dialog = waitForDialog(isMessageDialog);
    ASSERT_NE(dialog, nullptr);
    EXPECT_STREQ(gtk_window_get_title(dialog), "Vellora");
    EXPECT_EQ(stringProperty(dialog, "text"), "Saved.");
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  });
}

TEST_F(GtkPlatformTest, OpenDialogReturnsThePickedFileOrNothing) {
  const fs::path picked = root_ / "Report.PDF";
  // The upper-case ".PDF" extension checks that the "pdf" filter still lets the file be picked.
  std::ofstream(picked) << "%PDF-1.7\n";
  bridge::OpenDialogOptions options;
  options.title = "Open PDF";
  options.filters = {{"PDF Files", {"pdf"}}, {"All Files", {"*"}}};
  options.defaultPath = root_.string();

  const auto paths = fromWorker([&] { return platform_.openDialog(options); }, [&] {
    GtkWindow* dialog = waitForDialog(isFileChooser);
    ASSERT_NE(dialog, nullptr);
    EXPECT_STREQ(gtk_window_get_title(dialog), "Open PDF");
    GSList* filters = gtk_file_chooser_list_filters(GTK_FILE_CHOOSER(dialog));
    EXPECT_EQ(g_slist_length(filters), 2u);
    EXPECT_STREQ(gtk_file_filter_get_name(GTK_FILE_FILTER(filters->data)), "PDF Files");
    g_slist_free(filters);
    // Selecting a file takes effect asynchronously, so the loop below waits until the chooser
    // reports the file before accepting.
    gtk_file_chooser_select_filename(GTK_FILE_CHOOSER(dialog), picked.c_str());
    EXPECT_TRUE(spinUntil([&] {
      gchar* chosen = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
      const bool ready = chosen && picked == chosen;
      g_free(chosen);
      return ready;
    })) << "the PDF filter shows upper-case extensions too";
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  });
  // An accepted dialog gives a vector holding the one picked path inside the optional; the
  // cancelled one below gives nullopt.
  EXPECT_EQ(paths, std::optional(std::vector<std::string>{picked.string()}));

  const auto cancelled = fromWorker([&] { return platform_.openDialog(options); }, [&] {
    GtkWindow* dialog = waitForDialog(isFileChooser);
    ASSERT_NE(dialog, nullptr);
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
  });
  EXPECT_EQ(cancelled, std::nullopt);
}

TEST_F(GtkPlatformTest, SaveDialogProposesTheSuggestedNameAndConfirmsOverwriting) {
  bridge::SaveDialogOptions options;
  options.title = "Save PDF";
  // A bare file name as defaultPath becomes the name the chooser proposes, and the folder stays
  // free to change.
  options.defaultPath = "processed_report.pdf";
  options.filters = {{"PDF Files", {"pdf"}}};

  const auto path = fromWorker([&] { return platform_.saveDialog(options); }, [&] {
    GtkWindow* dialog = waitForDialog(isFileChooser);
    ASSERT_NE(dialog, nullptr);
    auto* chooser = GTK_FILE_CHOOSER(dialog);
    gchar* name = gtk_file_chooser_get_current_name(chooser);
    EXPECT_STREQ(name, "processed_report.pdf");
    g_free(name);
    EXPECT_TRUE(gtk_file_chooser_get_do_overwrite_confirmation(chooser));
    // Moving the chooser to root_ and waiting until the change shows makes the accepted result
    // root_/processed_report.pdf.
    gtk_file_chooser_set_current_folder(chooser, root_.c_str());
    EXPECT_TRUE(spinUntil([&] {
      gchar* folder = gtk_file_chooser_get_current_folder(chooser);
      const bool ready = folder && root_ == folder;
      g_free(folder);
      return ready;
    }));
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  });
  EXPECT_EQ(path, std::optional((root_ / "processed_report.pdf").string()));
}

TEST_F(GtkPlatformTest, GeometryChangesAndReportsResizedAndMoved) {
  // The virtual display has no scaling, so the factor is exactly 1.0.
  EXPECT_EQ(fromWorker([this] { return platform_.scaleFactor(); }), 1.0);

  // The new size has to come back as a "resized" event whose payload is exact JSON, and innerSize
  // must then match it.
  fromWorker([this] { platform_.setSize({1000, 700}, true); return true; });
  ASSERT_TRUE(spinUntil([this] { return sawEvent("resized", R"({"width":1000,"height":700})"); }));
  const bridge::Size size = fromWorker([this] { return platform_.innerSize(); });
  EXPECT_EQ(std::pair(size.width, size.height), std::pair(1000, 700));

  fromWorker([this] { platform_.setPosition({40, 30}, false); return true; });
  ASSERT_TRUE(spinUntil([this] { return sawEvent("moved", R"({"x":40,"y":30})"); }));
  const bridge::Position position = fromWorker([this] { return platform_.innerPosition(); });
  EXPECT_EQ(std::pair(position.x, position.y), std::pair(40, 30));

  // The window cannot be made smaller than 800 x 600.
  fromWorker([this] { platform_.setSize({300, 200}, true); return true; });
  // The condition never holds, so this just runs the main loop for 300 ms and lets the refused
  // size settle, because no event is awaited here.
  spinUntil([] { return false; }, 300ms);
  const bridge::Size smallest = fromWorker([this] { return platform_.innerSize(); });
  EXPECT_EQ(std::pair(smallest.width, smallest.height), std::pair(800, 600));
}

TEST_F(GtkPlatformTest, ClosingFailsCallsStillWaitingForTheUser) {
  // The call is started outside fromWorker because it never gets an answer; closing the dispatcher
  // has to make it throw while it waits.
  auto waiting = std::async(std::launch::async, [this] { return platform_.confirmDialog("", "Still there?"); });
  ASSERT_NE(waitForDialog(isMessageDialog), nullptr);
  mainThread_.close();
  EXPECT_THROW(waiting.get(), std::runtime_error);
  // Called straight from the main thread: once the dispatcher is closed, the call throws before
  // any work is queued.
  EXPECT_THROW(platform_.isMaximized(), std::runtime_error) << "later calls fail at once";
}

}  // namespace
}  // namespace vellora::desktop
