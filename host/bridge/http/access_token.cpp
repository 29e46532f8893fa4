/*
 * Makes the per-launch access token and compares a given token with it.
 */
#include "bridge/http/access_token.hpp"

#include <array>
#include <cstdint>
#include <fstream>
#include <stdexcept>

namespace vellora::bridge {

std::string newAccessToken() {
  std::array<std::uint8_t, 32> bytes{};
  std::ifstream random("/dev/urandom", std::ios::binary);
  // A short read also fails, so the token never holds unfilled bytes.
  if (!random.read(reinterpret_cast<char*>(bytes.data()), bytes.size())) {
    throw std::runtime_error("Cannot read /dev/urandom for the access token");
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  for (std::uint8_t byte : bytes) {
    // Each byte becomes two digits, high half first. For example, 0xA7 gives 10 → 'a', then 7 →
    // '7'.
    token.push_back(kHex[byte >> 4]);
    token.push_back(kHex[byte & 15]);
  }
  return token;
}

bool tokensEqual(std::string_view given, std::string_view expected) {
  if (given.size() != expected.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < given.size(); ++i) {
    // All pairs are XORed and ORed together with no early exit. Any differing character leaves a
    // non-zero bit.
    difference |= static_cast<unsigned char>(given[i] ^ expected[i]);
  }
  return difference == 0;
}

}  // namespace vellora::bridge
