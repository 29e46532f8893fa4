#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "arguments.hpp"

// What the commands that make a new PDF from FILE share.
namespace vellora::cli {

// The bytes of the input PDF, checked by loading them: encrypted, damaged and
// non-PDF input fails with "Failed to load PDF: <reason>".
std::vector<std::uint8_t> readInputDocument(const std::string& path);

// The -o/--output path. Writing the result over an input file is refused,
// since an input is never changed.
std::filesystem::path outputDocumentPath(const Arguments& arguments, const std::string& input);
// `placeholder` names the output in the usage error when -o is missing.
std::filesystem::path outputDocumentPath(const Arguments& arguments, const std::vector<std::string>& inputs,
                                         const std::string& placeholder);

// A processing configuration read from its file: fails with the reading error, the JSON
// parser's message, "Invalid JSON format" or "Missing tool identifier in config".
nlohmann::json readProcessingConfig(const std::string& path);

}  // namespace vellora::cli
