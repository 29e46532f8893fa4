/*
 * Shared input and output steps of the commands that write a file. The input is read (decrypted
 * when a password is given) and checked by a trial load. The -o/--output path is taken and
 * compared against every input. Inside the atomic write's callback, sinkTo forwards the engine's
 * streamed bytes to the writer. Commands call outputDocumentPath before reading the input, so
 * usage mistakes fail before any slow work.
 */
#include "document_output.hpp"

#include <stdexcept>
#include <system_error>

#include "document_password.hpp"
#include "vellora/engine/core/error.hpp"
#include "vellora/engine/core/document.hpp"

namespace vellora::cli {

namespace fs = std::filesystem;

std::vector<std::uint8_t> readInputDocument(const std::string& path, const std::optional<std::string>& password) {
    auto bytes = readDocumentBytes(path, password);
    // The loaded document is dropped at once; the load only makes damaged, protected or non-PDF
    // input fail here, before anything is written.
    engine::Document::load(bytes);
    return bytes;
}

std::string outputArgument(const Arguments& arguments, std::string_view placeholder) {
    // When both spellings are given, -o wins.
    const auto output = arguments.value("-o") ? arguments.value("-o") : arguments.value("--output");
    if (!output) throw UsageError("-o " + std::string(placeholder) + " is required");
    return *output;
}

void refuseOverwritingInputs(const fs::path& output, const std::vector<std::string>& inputs) {
    for (const auto& input : inputs) {
        // Same device and inode: catches links and ".." alike. An output that does not exist
        // yet cannot be an input (the error is that it is missing).
        std::error_code error;
        // The error_code overload turns a failed comparison into false instead of an exception, so
        // only a proven match refuses the write.
        if (fs::equivalent(output, input, error)) {
            throw std::runtime_error("The output file must not be the input file " + input);
        }
    }
}

fs::path outputDocumentPath(const Arguments& arguments, const std::vector<std::string>& inputs) {
    fs::path output = outputArgument(arguments, "OUT.pdf");
    refuseOverwritingInputs(output, inputs);
    return output;
}

engine::ByteSink sinkTo(const bridge::ByteWriter& write) {
    // The sink keeps a reference to `write`, so it may only be used while the writer handed to the
    // write callback is alive.
    return [&write](const std::uint8_t* data, std::size_t size) { write({data, size}); };
}

}  // namespace vellora::cli
