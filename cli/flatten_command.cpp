/*
 * Implements flatten. It checks the quality and output arguments before reading anything, then
 * reads and checks the one input PDF (decrypted when a password is given). The engine then streams
 * each page, replaced by a lossless picture of it, into an atomically written PDF. Nothing is
 * printed on success.
 */
#include <iostream>

#include "arguments.hpp"
#include "commands.hpp"
#include "document_password.hpp"
#include "document_output.hpp"
#include "page_processing_arguments.hpp"
#include "bridge/services/file_io.hpp"
#include "vellora/engine/flatten/flatten.hpp"

namespace vellora::cli {

namespace {

constexpr const char* kUsage = R"(Usage: vellora-cli flatten FILE [--dpi 4|6|8] -o OUT.pdf

Secure flattening: writes a copy of FILE in which every page is replaced by one
image of it, so that no text, drawing or hidden content of the page remains.
Each page keeps its size (its visible box, turned upright); the images are
lossless.

  --dpi Q             image quality: Q x 72 dots per inch, 4, 6 or 8
                      (default 6, 432 dpi)
  -o, --output OUT    the PDF to write (written completely or not at all)
)";

}  // namespace

int runFlatten(const CommandArgs& args) {
    const Arguments arguments(args, withPasswordOptions({"--dpi", "-o", "--output"}), {"--help", "-h"});
    if (arguments.flag("--help") || arguments.flag("-h")) {
        std::cout << kUsage << kPasswordUsage;
        return 0;
    }
    if (arguments.positional().size() != 1) throw UsageError("expected exactly one FILE");
    const std::string& input = arguments.positional().front();
    // renderQuality reads --dpi as a multiple of 72 dots per inch; the usage text gives 6, that is
    // 432 dpi, as the default.
    const double scale = renderQuality(arguments);
    // A missing -o, or an output that is the input, stops the command here, before the input is
    // read.
    const auto output = outputDocumentPath(arguments, {input});

    const auto bytes = readInputDocument(input, documentPassword(arguments));
    // Pages go to the file as they are made: memory stays that of a few pages.
    bridge::writeFileAtomically(output, [&](const bridge::ByteWriter& write) {
        engine::flattenPDF(
            bytes, sinkTo(write),
            engine::FlattenOptions{.scale = scale});
    });
    return 0;
}

}  // namespace vellora::cli
