/*
 * Holds the fixed list of host operations the page may call and answers whether a name is on it.
 */
#include "bridge/services/grant.hpp"

#include <algorithm>


namespace vellora::bridge {

namespace {

// isGranted answers false for any name not listed here, even one a HostServices group would
// handle.
constexpr std::string_view kGrantedOperations[] = {
    "app/name",         "app/version",           "app/identifier",

    "dialog/open",      "dialog/save",           "dialog/message",       "dialog/ask",
    "dialog/confirm",

    "fs/exists",        "fs/mkdir",              "fs/read_dir",          "fs/read_file",
    "fs/read_text_file", "fs/write_file",

    "store/load",       "store/get",             "store/set",            "store/has",
    "store/delete",     "store/clear",           "store/reset",          "store/reload",
    "store/save",       "store/keys",            "store/values",         "store/entries",
    "store/length",

    "opener/open_url", "opener/open_path",    "opener/show_in_folder",

    "window/inner_size", "window/outer_size",    "window/inner_position", "window/outer_position",
    "window/scale_factor", "window/is_maximized", "window/maximize",     "window/unmaximize",
    "window/minimize",  "window/set_size",       "window/set_position",

    "event/next",

    "launch/take",
};

}  // namespace

// A view of the static array, valid for the whole run.
std::span<const std::string_view> grantedOperations() { return kGrantedOperations; }

// Linear search with exact, case-sensitive comparison: "fs/read_file" passes, "FS/read_file" and
// "fs/read_file/" do not.
bool isGranted(std::string_view operation) {
  return std::ranges::find(kGrantedOperations, operation) != std::end(kGrantedOperations);
}

}  // namespace vellora::bridge
