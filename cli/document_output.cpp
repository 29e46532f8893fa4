#include "document_output.hpp"

#include <stdexcept>
#include <system_error>

#include "bridge/services/file_io.hpp"
#include "vellora/engine/batch/config_appliers.hpp"
#include "vellora/engine/core/error.hpp"
#include "vellora/engine/core/pdf_service.hpp"
#include "vellora/engine/flatten/flatten.hpp"

namespace vellora::cli {

namespace fs = std::filesystem;

std::vector<std::uint8_t> readInputDocument(const std::string& path) {
    auto bytes = bridge::readWholeFile(path);
    engine::loadPDF(bytes);
    return bytes;
}

std::string outputArgument(const Arguments& arguments, std::string_view placeholder) {
    const auto output = arguments.value("-o") ? arguments.value("-o") : arguments.value("--output");
    if (!output) throw UsageError("-o " + std::string(placeholder) + " is required");
    return *output;
}

void refuseOverwritingInputs(const fs::path& output, const std::vector<std::string>& inputs) {
    for (const auto& input : inputs) {
        // Same device and inode: catches links and ".." alike. An output that does not exist
        // yet cannot be an input (the error is that it is missing).
        std::error_code error;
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

double renderQuality(const Arguments& arguments) {
    const auto quality = arguments.value("--dpi");
    if (!quality) return engine::kDefaultFlattenScale;
    for (const double allowed : {4, 6, 8}) {
        if (*quality == std::to_string(static_cast<int>(allowed))) return allowed;
    }
    throw UsageError("--dpi must be 4, 6 or 8, not \"" + *quality + "\"");
}

nlohmann::json readProcessingConfig(const std::string& path) {
    const auto bytes = bridge::readWholeFile(path);
    try {
        return engine::parseProcessingConfig({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    } catch (const engine::EngineError& error) {
        // Syntax errors say where they are; the file they are in is ours to name.
        if (std::string_view(error.what()).starts_with("parse error")) {
            throw engine::EngineError("Invalid JSON in " + path + ": " + error.what());
        }
        throw;
    }
}

engine::ByteSink sinkTo(const bridge::ByteWriter& write) {
    return [&write](const std::uint8_t* data, std::size_t size) { write({data, size}); };
}

}  // namespace vellora::cli
