/*
 * Decides whether a URL may be handed to the system opener. It must contain no control character
 * and must start, in any letter case, with one of four allowed prefixes followed by at least one
 * more character.
 */
#include "bridge/services/opener_scope.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace vellora::bridge {

namespace {

constexpr std::string_view kAllowedPrefixes[] = {"mailto:", "tel:", "http://", "https://"};

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(),
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) ==
                                                std::tolower(static_cast<unsigned char>(b)); });
}

}  // namespace

bool isOpenableUrl(std::string_view url) {
  const bool hasControlCharacter = std::any_of(url.begin(), url.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
  });
  if (hasControlCharacter) return false;
  return std::ranges::any_of(kAllowedPrefixes,
                     [url](std::string_view prefix) { return startsWithIgnoringCase(url, prefix) && url.size() > prefix.size(); });
}

}  // namespace vellora::bridge
