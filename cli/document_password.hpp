#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "arguments.hpp"
#include "vellora/engine/core/source_pdf.hpp"

// The open password of protected PDFs, which every command that reads one takes. The document is
// decrypted in memory once; what a command writes is never encrypted.
namespace vellora::cli {

// The command's own value options with --password and --password-file added.
std::set<std::string> withPasswordOptions(std::set<std::string> valueOptions);

// The paragraph every such command's --help ends with.
inline constexpr const char* kPasswordUsage = R"(
A PDF protected by an open password opens with it (what is written has none):
  --password-file F   the password is the first line of the file F
  --password P        the password itself, which the process list shows to
                      other users of the machine: prefer --password-file
)";

// The password given, if any. Both options at once, or an empty password, is a UsageError; a
// password file that cannot be read fails naming the file (never its content).
std::optional<std::string> documentPassword(const Arguments& arguments);

// The file's bytes, decrypted when a password is given (a file that is not protected is read
// as it is). Fails "Failed to load PDF: <reason>", "... the password is wrong" among them.
std::vector<std::uint8_t> readDocumentBytes(const std::string& path, const std::optional<std::string>& password);

// A page-copying source of the file: read in place without a password, decrypted in memory
// with one.
std::shared_ptr<engine::SourcePdf> openSource(const std::filesystem::path& path, const std::optional<std::string>& password);

}  // namespace vellora::cli
