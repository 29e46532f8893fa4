#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "arguments.hpp"
#include "commands.hpp"
#include "config_appliers.hpp"
#include "document_output.hpp"
#include "bridge/services/file_io.hpp"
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
whole-page mode every page is one area); crop (each page's crop box from its
margins, odd/even and per-page margins falling back to the base ones; --dpi
does not apply); sign (the signature stroked at every placement on a page the
file has; --dpi does not apply). An area with an unknown method, or on a page
FILE does not have (unless the configuration applies areas to all pages), is
an error.
)";

nlohmann::json readConfig(const std::string& path) {
    const auto bytes = bridge::readWholeFile(path);
    nlohmann::json config;
    try {
        config = nlohmann::json::parse(bytes.begin(), bytes.end());
    } catch (const nlohmann::json::parse_error& error) {
        // The library's text after its "[json.exception.parse_error.N] " tag gives the line and
        // column: "parse error at line 3, column 12: syntax error ...".
        const std::string what = error.what();
        const auto tagEnd = what.find("] ");
        throw engine::EngineError("Invalid JSON in " + path + ": " +
                                  (tagEnd == std::string::npos ? what : what.substr(tagEnd + 2)));
    }
    if (!config.is_object()) throw engine::EngineError("Invalid JSON format");
    if (!config.contains("tool")) throw engine::EngineError("Missing tool identifier in config");
    return config;
}

ConfigApplier applierFor(const nlohmann::json& config) {
    const auto& tool = config["tool"];
    std::string known;
    for (const auto& entry : kToolAppliers) {
        if (tool.is_string() && tool.get<std::string>() == entry.tool) return entry.apply;
        known += (known.empty() ? "" : ", ") + std::string(entry.tool);
    }
    throw engine::EngineError("Unknown tool " + tool.dump() + " in config (known: " + known + ")");
}

}  // namespace

int runApply(const CommandArgs& args) {
    const Arguments arguments(args, {"--config", "--dpi", "-o", "--output"}, {"--help", "-h"});
    if (arguments.flag("--help") || arguments.flag("-h")) {
        std::cout << kUsage;
        return 0;
    }
    if (arguments.positional().size() != 1) throw UsageError("expected exactly one FILE");
    const auto configPath = arguments.value("--config");
    if (!configPath) throw UsageError("--config CONFIG.json is required");
    const std::string& input = arguments.positional().front();
    const ApplyOptions options{renderQuality(arguments)};
    const auto output = outputDocumentPath(arguments, {input, *configPath});

    const auto config = readConfig(*configPath);
    const ConfigApplier apply = applierFor(config);
    const auto result = apply(readInputDocument(input), config, options);
    bridge::writeFileAtomically(output, result);
    return 0;
}

}  // namespace vellora::cli
