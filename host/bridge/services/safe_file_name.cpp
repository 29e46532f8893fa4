/*
 * Reduces a path or a page-supplied name to a single file-name component, dropping control
 * characters and replacing reserved ones.
 */
#include "bridge/services/safe_file_name.hpp"

namespace vellora::bridge {

std::string safeBaseName(std::string_view name) {
  const auto separator = name.find_last_of("/\\");
  // Only the part after the last separator of either kind is kept, e.g. "a/b\\c.pdf" becomes
  // "c.pdf".
  if (separator != std::string_view::npos) name.remove_prefix(separator + 1);
  std::string safe;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) continue;
    safe.push_back(std::string_view(R"(<>:"|?*)").find(c) == std::string_view::npos ? c : '_');
  }
  // Trims spaces at both ends only: "  a b.pdf " becomes "a b.pdf", and a name of only spaces
  // becomes empty.
  const auto first = safe.find_first_not_of(' ');
  const auto last = safe.find_last_not_of(' ');
  safe = first == std::string::npos ? std::string() : safe.substr(first, last - first + 1);
  if (safe.empty() || safe == "." || safe == "..") return "document";
  return safe;
}

}  // namespace vellora::bridge
