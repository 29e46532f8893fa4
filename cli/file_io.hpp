#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vellora::cli {

// The whole file; fails "Cannot read <path>: <reason>".
std::vector<std::uint8_t> readFile(const std::string& path);

// Writes a temporary file in the target's folder and renames it over the
// target, so a failed write never leaves a half-written file behind. No fsync:
// the outputs are images that can be made again, and syncing cost more than
// the whole render.
// Fails "Cannot write <path>: <reason>".
void writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace vellora::cli
