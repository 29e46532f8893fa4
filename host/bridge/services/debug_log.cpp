#include "bridge/services/debug_log.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vellora::bridge {

void debugLog(const std::string& line) {
  const char* flag = std::getenv("VELLORA_DEBUG");
  if (flag == nullptr || *flag == '\0' || std::strcmp(flag, "0") == 0) return;
  // One write per line so that lines of concurrent requests do not interleave.
  const std::string text = "[vellora] " + line + "\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace vellora::bridge
