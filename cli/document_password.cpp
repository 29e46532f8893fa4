/*
 * Turns --password or --password-file into one optional password and reads documents with it.
 * Without a password, files are read or opened unchanged; with one, the bytes are decrypted in
 * memory before the engine sees them.
 */
#include "document_password.hpp"

#include <fstream>
#include <stdexcept>

#include "bridge/services/file_io.hpp"
#include "vellora/engine/core/decryption.hpp"

namespace vellora::cli {

std::set<std::string> withPasswordOptions(std::set<std::string> valueOptions) {
    // A set is used, so an option the command already lists is not added twice.
    valueOptions.insert({"--password", "--password-file"});
    return valueOptions;
}

std::optional<std::string> documentPassword(const Arguments& arguments) {
    const auto given = arguments.value("--password");
    const auto file = arguments.value("--password-file");
    if (given && file) throw UsageError("give --password or --password-file, not both");
    std::optional<std::string> password = given;
    if (file) {
        std::ifstream stream(*file);
        std::string line;
        // An empty file makes getline fail at end of file; that case is let through with an empty
        // line, so the check below reports "the password is empty".
        if (!stream || (!std::getline(stream, line) && !stream.eof())) {
            throw std::runtime_error("Cannot read the password file " + *file);
        }
        // Drops the carriage return of a CRLF line ending, which would otherwise become part of
        // the password.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        password = line;
    }
    if (password && password->empty()) throw UsageError("the password is empty");
    return password;
}

std::vector<std::uint8_t> readDocumentBytes(const std::string& path, const std::optional<std::string>& password) {
    auto bytes = bridge::readWholeFile(path);
    return password ? engine::decryptPdf(std::move(bytes), *password) : bytes;
}

std::shared_ptr<engine::SourcePdf> openSource(const std::filesystem::path& path, const std::optional<std::string>& password) {
    if (!password) return engine::SourcePdf::openFile(path);
    // The decrypted bytes are shared with the source, which is named by the file name alone, e.g.
    // "scan.pdf" for "in/scan.pdf".
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(readDocumentBytes(path.string(), password));
    return engine::SourcePdf::fromBytes(path.filename().string(), std::move(bytes));
}

}  // namespace vellora::cli
