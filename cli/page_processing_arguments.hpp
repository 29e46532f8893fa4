#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "arguments.hpp"

// What the commands that process pages (apply, batch, flatten, redact) read from their arguments.
namespace vellora::cli {

// The --dpi quality of rendered pages: Q x 72 dots per inch, one of the values flattening
// offers (4, 6 or 8; 6 when not given). Anything else is a UsageError naming them.
double renderQuality(const Arguments& arguments);

// A processing configuration read from its file: fails with the reading error, "Invalid JSON in
// PATH: parse error at line L, column C: ...", "Invalid JSON format" or "Missing tool
// identifier in config".
nlohmann::json readProcessingConfig(const std::string& path);

}  // namespace vellora::cli
