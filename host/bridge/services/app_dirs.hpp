#pragma once

#include <filesystem>

namespace vellora::bridge {

// The per-user folders of the application (XDG base directories + "com.vellora.app").
struct AppDirs {
  std::filesystem::path home;
  std::filesystem::path temp;
  std::filesystem::path data;    // key-value store files live here
  std::filesystem::path config;
  std::filesystem::path cache;
  std::filesystem::path log;

  // Read from HOME, TMPDIR and the XDG_*_HOME variables, with the XDG defaults.
  static AppDirs fromEnvironment();
};

}  // namespace vellora::bridge
