#include "bridge/services/launch_files.hpp"

#include <optional>
#include <string_view>
#include <utility>

#include "bridge/http/uri.hpp"

namespace vellora::bridge {
namespace {

constexpr std::string_view kFileScheme = "file://";

// Empty for an address of a file on another machine.
std::optional<std::filesystem::path> pathOf(const std::string& argument,
                                            const std::filesystem::path& workingDirectory) {
  std::filesystem::path path = argument;
  if (argument.starts_with(kFileScheme)) {
    // file:///home/a%20b.pdf or file://localhost/home/a%20b.pdf
    std::string_view rest = std::string_view(argument).substr(kFileScheme.size());
    // Only the word "localhost" is removed, leaving its slash, so "localhost/home/x" becomes
    // "/home/x".
    if (rest.starts_with("localhost/")) rest.remove_prefix(std::string_view("localhost").size());
    if (!rest.starts_with('/')) return std::nullopt;
    path = percentDecode(rest);
  }
  // ".." is left to the file system, which resolves it after any symbolic link before it.
  return path.is_absolute() ? path : workingDirectory / path;
}

}  // namespace

std::vector<std::filesystem::path> launchFilePaths(const std::vector<std::string>& args,
                                                   const std::filesystem::path& workingDirectory) {
  std::vector<std::filesystem::path> paths;
  bool optionsEnded = false;
  for (const auto& argument : args) {
    // Empty arguments are skipped, even after "--".
    if (argument.empty()) continue;
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
      continue;
    }
    // A lone "-" also starts with '-' and is skipped as an option.
    if (!optionsEnded && argument.starts_with('-')) continue;
    if (auto path = pathOf(argument, workingDirectory)) paths.push_back(std::move(*path));
  }
  return paths;
}

void LaunchFiles::add(const std::vector<std::filesystem::path>& paths) {
  const std::lock_guard lock(mutex_);
  for (const auto& path : paths) waiting_.push_back(path.string());
}

std::vector<std::string> LaunchFiles::take() {
  const std::lock_guard lock(mutex_);
  // Swaps in an empty list under the lock, so a path added concurrently goes to either this call
  // or the next, never both.
  return std::exchange(waiting_, {});
}

}  // namespace vellora::bridge
