#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vellora/engine/core/error.hpp"  // PasswordRequired

// Opening documents protected by an open password. The password is used once, to write the
// document without encryption in memory; every later stage reads those bytes, so neither
// library nor any tool ever holds the password.
namespace vellora::engine {

// The document written without encryption: opened with `password` (a document protected by an
// owner password only opens with any), its objects decrypted, its permissions dropped with the
// encryption. A document that is not encrypted comes back as it is. Fails "Failed to load PDF:
// <reason>" as loading does, PasswordRequired (wrong) when the password does not open it.
std::vector<std::uint8_t> decryptPdf(std::vector<std::uint8_t> bytes, const std::string& password);

}  // namespace vellora::engine
