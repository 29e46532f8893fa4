#pragma once

// The compiled-in configuration of the desktop window (product name, version and identifier
// are in bridge/app_identity.hpp).
namespace vellora::desktop::config {

inline constexpr const char* kWindowLabel = "main";
inline constexpr const char* kWindowTitle = "Vellora";
inline constexpr int kDefaultWidth = 1200;  // logical pixels
inline constexpr int kDefaultHeight = 800;
inline constexpr int kMinimumWidth = 800;
inline constexpr int kMinimumHeight = 600;

// The web view's private origin; the injected scripts name it too.
inline constexpr const char* kScheme = "vellora";
inline constexpr const char* kOrigin = "vellora://app";
inline constexpr const char* kEntryUrl = "vellora://app/";

}  // namespace vellora::desktop::config
