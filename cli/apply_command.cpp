/*
 * Runs the apply command: it reads the options, loads the JSON processing configuration, picks the
 * applier that the configuration selects, runs it on the input document, and writes the result in
 * one step. The output path, render quality and password all come from the parsed arguments before
 * any document is read. For the hide tool it also prints the pages that could only be flattened,
 * which the applier reports through a callback while it runs.
 */
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "arguments.hpp"
#include "commands.hpp"
#include "document_password.hpp"
#include "document_output.hpp"
#include "page_processing_arguments.hpp"
#include "bridge/services/file_io.hpp"
#include "vellora/engine/batch/config_appliers.hpp"
#include "vellora/engine/core/error.hpp"

namespace vellora::cli {

namespace {

constexpr const char* kUsage = R"(Usage: vellora-cli apply --config CONFIG.json FILE -o OUT.pdf [--dpi 4|6|8]

Applies a tool's processing configuration (as the tool's "Show processing
config" shows it) to FILE and writes the result.

  --config CONFIG     the configuration, a JSON record with "tool"
  -o, --output OUT    the PDF to write (written completely or not at all)
  --dpi Q             render at Q x 72 dots per inch, 4, 6 or 8 (default 6)

Tools: hide, save-toner, add-text (the areas burnt in as saving does; in
whole-page mode every page is one area; hide first takes out what lies under
its areas, and prints {"flattenedPages": [n, ...]}, the pages it could only
flatten); crop (each page's crop box from its
margins, odd/even and per-page margins falling back to the base ones; --dpi
does not apply); sign (the signature stroked at every placement on a page the
file has; --dpi does not apply); combine (2-up or 4-up sheets from its
combineConfig; --dpi does not apply); page-number (every page numbered
from 1 at the bottom centre; --dpi does not apply). An area with an unknown method, or on a page
FILE does not have (unless the configuration applies areas to all pages), is
an error.
)";

}  // namespace

int runApply(const CommandArgs& args) {
    // Help is checked before the positional count, so `apply --help` works without a FILE.
    const Arguments arguments(args, withPasswordOptions({"--config", "--dpi", "-o", "--output"}), {"--help", "-h"});
    if (arguments.flag("--help") || arguments.flag("-h")) {
        std::cout << kUsage << kPasswordUsage;
        return 0;
    }
    if (arguments.positional().size() != 1) throw UsageError("expected exactly one FILE");
    const auto configPath = arguments.value("--config");
    if (!configPath) throw UsageError("--config CONFIG.json is required");
    const std::string& input = arguments.positional().front();
    engine::ApplyOptions options;
    // The --dpi value becomes the render scale.
    options.scale = renderQuality(arguments);
    // The input and configuration paths are handed over with the arguments when the output path is
    // worked out.
    const auto output = outputDocumentPath(arguments, {input, *configPath});

    const auto config = readProcessingConfig(*configPath);
    const engine::ConfigApplier apply = engine::applierFor(config);
    std::vector<int> flattened;
    // The callback captures `flattened` by reference, and the vector outlives the apply call that
    // fills it.
    options.pageFlattened = [&flattened](int page) { flattened.push_back(page); };
    const auto result = apply(readInputDocument(input, documentPassword(arguments)), config, options);
    // Nothing is written if reading the input or applying throws, because the write only runs
    // after `apply` returns.
    bridge::writeFileAtomically(output, result);
    // Hide Content redacts; a script must learn which pages it could only flatten.
    if (config.value("tool", nlohmann::json()) == "hide") {
        std::cout << nlohmann::json{{"flattenedPages", flattened}}.dump() << "\n";
    }
    return 0;
}

}  // namespace vellora::cli
