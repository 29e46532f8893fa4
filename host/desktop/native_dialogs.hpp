#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bridge/services/platform.hpp"

// Native dialogs, shown without blocking the main thread: each reports its answer through a
// callback when the user closes it. Call on the GTK main thread only. A dialog that goes away
// without an answer (its parent window destroyed) reports "cancelled".
namespace vellora::desktop::dialogs {

using Paths = std::optional<std::vector<std::string>>;

void chooseFilesToOpen(GtkWindow* parent, const bridge::OpenDialogOptions& options,
                       std::function<void(Paths)> done);
void chooseFileToSave(GtkWindow* parent, const bridge::SaveDialogOptions& options,
                      std::function<void(std::optional<std::string>)> done);
void showMessage(GtkWindow* parent, const std::string& title, const std::string& text,
                 std::function<void()> done);
void askConfirmation(GtkWindow* parent, const std::string& title, const std::string& text,
                     std::function<void(bool)> done);

}  // namespace vellora::desktop::dialogs
