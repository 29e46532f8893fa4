/*
 * Helpers shared by the bridge tests: scoped guards for a temporary folder and environment
 * variables, builders for requests, and readers of response bodies. RouterSandbox points HOME,
 * TMPDIR and the XDG folders into one temporary folder and builds a Router over a ScriptedPlatform
 * there. Tests post JSON to /ipc/<operation> through call and inspect what the scripted platform
 * recorded.
 */
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/http/http_message.hpp"
#include "bridge/http/router.hpp"
#include "bridge/services/scripted_platform.hpp"

namespace vellora::bridge::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vellora-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the writable buffer with a unique suffix and creates the
    // folder under that name.
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing if removal fails.
    std::filesystem::remove_all(path_, ignored);
  }
  // Copying is disabled so that only one object removes the folder.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Sets an environment variable for the scope and restores the old value.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    // The old value is kept only if the variable was set, so the destructor can choose between
    // setting it back and unsetting it.
    if (const char* old = ::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Held as a pointer, not copied, so the name must outlive the guard; the callers shown pass
  // string literals.
  const char* name_;
  std::optional<std::string> old_;
};

inline void writeText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string readText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Reads the whole file in binary mode, with no newline translation.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline Request post(const std::string& path, const nlohmann::json& body) {
  Request request;
  request.method = "POST";
  request.path = path;
  request.headers["content-type"] = "application/json";
  const std::string text = body.dump();
  request.body.assign(text.begin(), text.end());
  return request;
}

inline Request get(const std::string& path) {
  Request request;
  request.method = "GET";
  request.path = path;
  return request;
}

inline std::string bodyText(const Response& response) {
  return {response.body.begin(), response.body.end()};
}

// nlohmann::json::parse throws on a body that is not valid JSON.
inline nlohmann::json bodyJson(const Response& response) {
  return nlohmann::json::parse(response.body.begin(), response.body.end());
}

// A router over a private set of user folders: home, temp and the XDG folders live in a fresh
// temporary folder (the environment points there too), and "outside" is a folder that is in
// none of them.
class RouterSandbox {
 public:
  // root_ is declared before the ScopedEnv members. The temporary folder therefore exists before
  // they point the environment into it.
  explicit RouterSandbox(std::chrono::milliseconds eventWait = std::chrono::milliseconds(2000),
                         std::chrono::milliseconds longestJobWait = std::chrono::milliseconds(25000))
      : home_("HOME", (root_.path() / "home").string()),
        tmp_("TMPDIR", (root_.path() / "tmp").string()),
        data_("XDG_DATA_HOME", (root_.path() / "home/.local/share").string()),
        config_("XDG_CONFIG_HOME", (root_.path() / "home/.config").string()),
        cache_("XDG_CACHE_HOME", (root_.path() / "home/.cache").string()),
        state_("XDG_STATE_HOME", (root_.path() / "home/.local/state").string()),
        eventWait_(eventWait),
        longestJobWait_(longestJobWait) {
    // Only home, tmp and outside are created here, not the XDG folders.
    for (const char* folder : {"home", "tmp", "outside"}) std::filesystem::create_directories(root_.path() / folder);
    restart();
  }

  // A new router over the same folders, as after a restart of the program.
  void restart() {
    // The old router is destroyed before the new one is built, so the two never exist together
    // over the same folders and platform.
    router_.reset();
    RouterOptions options;
    options.eventWait = eventWait_;
    options.longestJobWait = longestJobWait_;
    options.engineThreads = 2;
    router_ = std::make_unique<Router>(platform_, std::move(options));
  }

  Router& router() { return *router_; }
  ScriptedPlatform& platform() { return platform_; }
  std::filesystem::path home() const { return root_.path() / "home"; }
  std::filesystem::path temp() const { return root_.path() / "tmp"; }
  std::filesystem::path outside() const { return root_.path() / "outside"; }
  std::filesystem::path dataFolder() const { return root_.path() / "home/.local/share/com.vellora.app"; }

  Response call(const std::string& operation, const nlohmann::json& body = nlohmann::json::object()) {
    return router_->handle(post("/ipc/" + operation, body));
  }

 private:
  TempDir root_;
  ScopedEnv home_, tmp_, data_, config_, cache_, state_;
  std::chrono::milliseconds eventWait_;
  std::chrono::milliseconds longestJobWait_;
  // Declared before router_, so on destruction the router goes first while platform_ is still
  // alive.
  ScriptedPlatform platform_;
  std::unique_ptr<Router> router_;
};

}  // namespace vellora::bridge::testing
