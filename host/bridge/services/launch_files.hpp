#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace vellora::bridge {

// The documents named on a command line: every argument that is not an option ("-x",
// "--x"; after "--" every argument counts), a `file://` address taken as its path, a relative
// path taken from `workingDirectory`. `args` excludes the program's own name.
std::vector<std::filesystem::path> launchFilePaths(const std::vector<std::string>& args,
                                                   const std::filesystem::path& workingDirectory);

// Documents handed to the program at its start or by a later start, waiting for the page to
// take them. Taking empties the list, so each file is opened once however often the page asks.
// Thread-safe.
class LaunchFiles {
 public:
  void add(const std::vector<std::filesystem::path>& paths);
  std::vector<std::string> take();

 private:
  std::mutex mutex_;
  std::vector<std::string> waiting_;
};

}  // namespace vellora::bridge
