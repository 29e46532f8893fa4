/*
 * Reads options shared by the page-processing commands: the --dpi render quality, matched as exact
 * text against the allowed values, and a processing configuration file, parsed by the engine,
 * whose JSON syntax errors get the file's path put in front.
 */
#include "page_processing_arguments.hpp"

#include <string_view>

#include "bridge/services/file_io.hpp"
#include "vellora/engine/batch/config_appliers.hpp"
#include "vellora/engine/core/error.hpp"
#include "vellora/engine/flatten/flatten.hpp"

namespace vellora::cli {

double renderQuality(const Arguments& arguments) {
    const auto quality = arguments.value("--dpi");
    if (!quality) return engine::kDefaultFlattenScale;
    for (const double allowed : {4, 6, 8}) {
        // The text must equal the integer's own spelling, so "6" is accepted and "6.0" or " 6"
        // falls through to the usage error.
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
        // Other engine errors, such as a wrong format or a missing tool identifier, pass on
        // unchanged.
        throw;
    }
}

}  // namespace vellora::cli
