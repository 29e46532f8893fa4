#include "document_output.hpp"

#include <stdexcept>
#include <system_error>

#include "bridge/services/file_io.hpp"
#include "vellora/engine/core/pdf_service.hpp"

namespace vellora::cli {

namespace fs = std::filesystem;

std::vector<std::uint8_t> readInputDocument(const std::string& path) {
    auto bytes = bridge::readWholeFile(path);
    engine::loadPDF(bytes);
    return bytes;
}

fs::path outputDocumentPath(const Arguments& arguments, const std::string& input) {
    const auto output = arguments.value("-o") ? arguments.value("-o") : arguments.value("--output");
    if (!output) throw UsageError("-o OUT.pdf is required");
    std::error_code error;
    if (fs::equivalent(*output, input, error)) {
        throw std::runtime_error("The output file must not be the input file " + input);
    }
    return *output;
}

engine::ByteSink sinkTo(const bridge::ByteWriter& write) {
    return [&write](const std::uint8_t* data, std::size_t size) { write({data, size}); };
}

}  // namespace vellora::cli
