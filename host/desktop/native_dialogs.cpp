/*
 * Shows GTK file choosers and message dialogs without blocking and passes each answer to a
 * callback. Each dialog gets a heap-allocated PendingAnswer, tied to its "response" signal as
 * handler data. The response handler answers and then drops the dialog. GLib deletes the
 * PendingAnswer when it frees the handler, and that delete reports the fallback if no answer was
 * given. File choosers turn the accepted filenames into optional paths, and an empty selection
 * counts as cancelled. Message dialogs report true only for the OK response.
 */
#include "native_dialogs.hpp"

#include <filesystem>
#include <string_view>
#include <utility>

#include "bridge/services/app_identity.hpp"

namespace vellora::desktop::dialogs {
namespace {

namespace fs = std::filesystem;

// Holds a dialog's callback and makes sure it runs exactly once: with the answer, or with
// `fallback` when the dialog is destroyed unanswered.
template <typename Answer>
class PendingAnswer {
 public:
  // `fallback` is kept until destruction, for the case where the dialog goes away before any
  // response arrives.
  PendingAnswer(std::function<void(Answer)> done, Answer fallback)
      : done_(std::move(done)), fallback_(std::move(fallback)) {}
  ~PendingAnswer() {
    // Runs only if answer() never fired, because answer() empties done_ first.
    if (done_) done_(std::move(fallback_));
  }
  PendingAnswer(const PendingAnswer&) = delete;
  PendingAnswer& operator=(const PendingAnswer&) = delete;

  void answer(Answer value) {
    // std::exchange clears done_ before the call, so a second answer, or the destructor that
    // follows, cannot call the callback again.
    if (auto done = std::exchange(done_, nullptr)) done(std::move(value));
  }

  // Matches GClosureNotify. GLib calls it when the signal handler is released, for example when
  // the dialog is finalized or destroyed, and the destructor then supplies the fallback if needed.
  static void destroy(gpointer self, GClosure*) { delete static_cast<PendingAnswer*>(self); }

 private:
  std::function<void(Answer)> done_;
  Answer fallback_;
};

// "pdf" matches "x.pdf" and "X.PDF"; "*" matches everything.
std::string caseInsensitivePattern(const std::string& extension) {
  // Other extensions are matched letter by letter: "pdf" becomes "*.[pP][dD][fF]", and "mp3"
  // becomes "*.[mM][pP]3", since a digit has no case and is copied as it is.
  if (extension == "*") return "*";
  std::string pattern = "*.";
  for (const char c : extension) {
    const auto lower = static_cast<char>(g_ascii_tolower(c));
    const auto upper = static_cast<char>(g_ascii_toupper(c));
    if (lower == upper) {
      pattern += c;
    } else {
      pattern += '[';
      pattern += lower;
      pattern += upper;
      pattern += ']';
    }
  }
  return pattern;
}

void addFilters(GtkFileChooser* chooser, const std::vector<bridge::DialogFilter>& filters) {
  for (const auto& filter : filters) {
    GtkFileFilter* gtkFilter = gtk_file_filter_new();
    gtk_file_filter_set_name(gtkFilter, filter.name.c_str());
    for (const auto& extension : filter.extensions) {
      gtk_file_filter_add_pattern(gtkFilter, caseInsensitivePattern(extension).c_str());
    }
    // Each filter name in `filters` becomes one entry in the chooser's filter list, in the given
    // order.
    gtk_file_chooser_add_filter(chooser, gtkFilter);  // takes the floating reference
  }
}

std::string titleOr(const std::string& title, std::string_view fallback) {
  // An empty title selects the fallback, so callers can leave the title unset.
  return title.empty() ? std::string(fallback) : title;
}

std::vector<std::string> chosenPaths(GtkFileChooser* chooser) {
  std::vector<std::string> paths;
  // The list and every string in it are newly allocated, so they are copied into std::string and
  // then freed together.
  GSList* names = gtk_file_chooser_get_filenames(chooser);
  for (GSList* item = names; item; item = item->next) {
    paths.emplace_back(static_cast<char*>(item->data));
  }
  g_slist_free_full(names, g_free);
  return paths;
}

// Shows a file chooser and hands the accepted paths (or nothing) to `done`.
void runFileChooser(GtkFileChooserNative* chooser, std::function<void(Paths)> done) {
  // Each chooser is made modal so the page cannot open a second dialog over the same parent while
  // one is showing.
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
  // Cancelled is std::nullopt, so a chooser destroyed without a response reports "nothing chosen".
  auto* pending = new PendingAnswer<Paths>(std::move(done), std::nullopt);
  g_signal_connect_data(
      chooser, "response",
      G_CALLBACK(+[](GtkNativeDialog* dialog, gint response, gpointer data) {
        auto* pending = static_cast<PendingAnswer<Paths>*>(data);
        Paths paths;
        if (response == GTK_RESPONSE_ACCEPT) {
          auto chosen = chosenPaths(GTK_FILE_CHOOSER(dialog));
          // An accepted response with no filenames stays nullopt and is not sent as an empty list.
          if (!chosen.empty()) paths = std::move(chosen);
        }
        pending->answer(std::move(paths));
        // Dropping this last reference finalizes the chooser, which releases the handler and
        // deletes `pending`. By then answer() has emptied it, so no fallback follows.
        g_object_unref(dialog);  // the reference from gtk_file_chooser_native_new
      }),
      pending, &PendingAnswer<Paths>::destroy, GConnectFlags{});
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

// Shows a message dialog and reports whether the user accepted it.
void runMessageDialog(GtkWindow* parent, GtkMessageType type, GtkButtonsType buttons,
                      const std::string& title, const std::string& text,
                      std::function<void(bool)> done) {
  GtkWidget* dialog = gtk_message_dialog_new(
      parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      type, buttons, "%s", text.c_str());
  // The window title falls back to the product name from app identity when `title` is empty.
  gtk_window_set_title(GTK_WINDOW(dialog), titleOr(title, bridge::kProductName).c_str());
  auto* pending = new PendingAnswer<bool>(std::move(done), false);
  g_signal_connect_data(
      dialog, "response",
      G_CALLBACK(+[](GtkDialog* self, gint response, gpointer data) {
        // Escape, closing the window and Cancel all give responses other than OK, so they count as
        // declined.
        static_cast<PendingAnswer<bool>*>(data)->answer(response == GTK_RESPONSE_OK);
        gtk_widget_destroy(GTK_WIDGET(self));
      }),
      pending, &PendingAnswer<bool>::destroy, GConnectFlags{});
  gtk_widget_show(dialog);
}

}  // namespace

void chooseFilesToOpen(GtkWindow* parent, const bridge::OpenDialogOptions& options,
                       std::function<void(Paths)> done) {
  const auto action =
      options.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
  GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
      titleOr(options.title, "Open").c_str(), parent, action, "_Open", "_Cancel");
  GtkFileChooser* fileChooser = GTK_FILE_CHOOSER(chooser);
  gtk_file_chooser_set_select_multiple(fileChooser, options.multiple);
  addFilters(fileChooser, options.filters);
  // The default path picks the starting point. An existing folder is opened, an existing file is
  // preselected, and a missing file whose parent folder exists opens that parent; anything else is
  // ignored. The error_code overloads keep filesystem errors from throwing, and an error reads as
  // false.
  if (options.defaultPath && !options.defaultPath->empty()) {
    std::error_code error;
    const fs::path path(*options.defaultPath);
    if (fs::is_directory(path, error)) {
      gtk_file_chooser_set_current_folder(fileChooser, path.c_str());
    } else if (fs::exists(path, error)) {
      gtk_file_chooser_set_filename(fileChooser, path.c_str());
    } else if (fs::is_directory(path.parent_path(), error)) {
      gtk_file_chooser_set_current_folder(fileChooser, path.parent_path().c_str());
    }
  }
  runFileChooser(chooser, std::move(done));
}

void chooseFileToSave(GtkWindow* parent, const bridge::SaveDialogOptions& options,
                      std::function<void(std::optional<std::string>)> done) {
  GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
      titleOr(options.title, "Save").c_str(), parent, GTK_FILE_CHOOSER_ACTION_SAVE, "_Save",
      "_Cancel");
  GtkFileChooser* fileChooser = GTK_FILE_CHOOSER(chooser);
  // GTK itself asks before replacing an existing file, so `done` only receives confirmed paths.
  gtk_file_chooser_set_do_overwrite_confirmation(fileChooser, TRUE);
  addFilters(fileChooser, options.filters);
  if (options.defaultPath && !options.defaultPath->empty()) {
    // Usually just a suggested file name; a full path also chooses the folder.
    const fs::path path(*options.defaultPath);
    std::error_code error;
    if (path.has_parent_path() && fs::is_directory(path.parent_path(), error)) {
      gtk_file_chooser_set_current_folder(fileChooser, path.parent_path().c_str());
    }
    // Only the last component becomes the proposed name. For "/home/a/report.txt" the folder is
    // /home/a, if it exists, and the name is "report.txt".
    gtk_file_chooser_set_current_name(fileChooser, path.filename().c_str());
  }
  runFileChooser(chooser, [done = std::move(done)](Paths paths) {
    // A save chooser returns at most one filename, so only the front entry is passed on.
    done(paths ? std::optional<std::string>(paths->front()) : std::nullopt);
  });
}

void showMessage(GtkWindow* parent, const std::string& title, const std::string& text,
                 std::function<void()> done) {
  // The accepted flag is dropped, because an information message only needs to know it was closed.
  runMessageDialog(parent, GTK_MESSAGE_INFO, GTK_BUTTONS_OK, title, text,
                   [done = std::move(done)](bool) { done(); });
}

void askConfirmation(GtkWindow* parent, const std::string& title, const std::string& text,
                     std::function<void(bool)> done) {
  runMessageDialog(parent, GTK_MESSAGE_QUESTION, GTK_BUTTONS_OK_CANCEL, title, text,
                   std::move(done));
}

}  // namespace vellora::desktop::dialogs
