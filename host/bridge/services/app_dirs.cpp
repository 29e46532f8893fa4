/*
 * Works out the per-user folders. Home comes from HOME or the password database, temp from the
 * standard temporary directory, and the rest from the XDG variables with their defaults, each
 * ending in the application identifier.
 */
#include "bridge/services/app_dirs.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "bridge/services/app_identity.hpp"

namespace vellora::bridge {

namespace fs = std::filesystem;

namespace {

fs::path homeFolder() {
  // HOME is used only when it is absolute; otherwise the password entry, and "/" as a last resort.
  if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') return home;
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) return entry->pw_dir;
  return "/";
}

// XDG: a relative value is invalid and must be ignored.
fs::path xdgFolder(const char* variable, const fs::path& fallback) {
  // XDG_DATA_HOME="/x" gives "/x/com.vellora.app"; unset or relative gives
  // "~/.local/share/com.vellora.app".
  if (const char* value = std::getenv(variable); value != nullptr && *value == '/') return value;
  return fallback;
}

fs::path tempFolder() {
  std::error_code error;
  auto temp = fs::temp_directory_path(error);
  // Falls back to "/tmp" when no temporary directory can be found.
  return error ? fs::path("/tmp") : temp;
}

}  // namespace

AppDirs AppDirs::fromEnvironment() {
  const fs::path home = homeFolder();
  const std::string id(kIdentifier);
  AppDirs dirs;
  dirs.home = home;
  dirs.temp = tempFolder();
  dirs.data = xdgFolder("XDG_DATA_HOME", home / ".local/share") / id;
  dirs.config = xdgFolder("XDG_CONFIG_HOME", home / ".config") / id;
  dirs.cache = xdgFolder("XDG_CACHE_HOME", home / ".cache") / id;
  // Logs go in a "logs" folder below the state home.
  dirs.log = xdgFolder("XDG_STATE_HOME", home / ".local/state") / id / "logs";
  return dirs;
}

}  // namespace vellora::bridge
