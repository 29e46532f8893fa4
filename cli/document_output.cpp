#include "document_output.hpp"

#include <stdexcept>
#include <system_error>

#include "bridge/services/file_io.hpp"
#include "vellora/engine/batch/config_appliers.hpp"
#include "vellora/engine/core/pdf_service.hpp"

namespace vellora::cli {

namespace fs = std::filesystem;

std::vector<std::uint8_t> readInputDocument(const std::string& path) {
    auto bytes = bridge::readWholeFile(path);
    engine::loadPDF(bytes);
    return bytes;
}

fs::path outputDocumentPath(const Arguments& arguments, const std::string& input) {
    return outputDocumentPath(arguments, std::vector<std::string>{input}, "OUT.pdf");
}

fs::path outputDocumentPath(const Arguments& arguments, const std::vector<std::string>& inputs,
                            const std::string& placeholder) {
    const auto output = arguments.value("-o") ? arguments.value("-o") : arguments.value("--output");
    if (!output) throw UsageError("-o " + placeholder + " is required");
    for (const auto& input : inputs) {
        std::error_code error;
        if (fs::equivalent(*output, input, error)) {
            throw std::runtime_error("The output file must not be the input file " + input);
        }
    }
    return *output;
}

nlohmann::json readProcessingConfig(const std::string& path) {
    const auto bytes = bridge::readWholeFile(path);
    return engine::parseProcessingConfig({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

}  // namespace vellora::cli
