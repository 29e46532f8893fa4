#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace vellora::desktop {

// What a second start hands to the running instance.
struct LaunchRequest {
  std::vector<std::string> args;
  std::string workingDirectory;

  bool operator==(const LaunchRequest&) const = default;
};

// Wire format: little-endian u32 string count, then per string a u32 length and its bytes;
// the working directory comes first, the arguments follow.
std::vector<std::uint8_t> encodeLaunchRequest(const LaunchRequest& request);

// Empty when the bytes are truncated, oversized or otherwise malformed.
std::optional<LaunchRequest> decodeLaunchRequest(std::span<const std::uint8_t> bytes);

// Upper bound on one encoded request; anything longer is refused unread.
inline constexpr std::size_t kMaxLaunchRequestBytes = 1 << 20;

// ["build/bin/vellora", "--x"]: quoted, escaped, comma separated.
std::string formatArgumentList(const std::vector<std::string>& args);

// The three lines the running instance prints for a second start.
void reportSecondLaunch(std::ostream& out, const LaunchRequest& request);

}  // namespace vellora::desktop
