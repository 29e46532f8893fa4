#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vellora::bridge {

// Media type of a served file: from its extension when known, else sniffed from its first bytes.
std::string contentTypeFor(std::string_view path, std::span<const std::uint8_t> contents);

// Media type from the file name's extension alone; "" when unknown (as a browser reports it).
std::string contentTypeForName(std::string_view path);

}  // namespace vellora::bridge
