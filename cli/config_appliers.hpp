#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

// What `vellora-cli apply` does with each kind of processing configuration.
namespace vellora::cli {

struct ApplyOptions {
    double scale = 6;  // pixels per point of whatever is rendered
};

// Turns the input PDF's bytes into the output's, following the configuration.
// Faults in the configuration fail with a message naming them.
using ConfigApplier = std::vector<std::uint8_t> (*)(const std::vector<std::uint8_t>& pdf,
                                                    const nlohmann::json& config, const ApplyOptions& options);

struct ToolApplier {
    std::string_view tool;  // the configuration's "tool"
    ConfigApplier apply;
};

// The area tools: their areas burnt in as saving does.
std::vector<std::uint8_t> applyAreaToolConfig(const std::vector<std::uint8_t>& pdf, const nlohmann::json& config,
                                              const ApplyOptions& options);

// Crop: each page's margins as the batch maps them (mode, odd/even and per-page fallbacks to
// the base margins); margins leaving no area leave a page uncropped.
std::vector<std::uint8_t> applyCropConfig(const std::vector<std::uint8_t>& pdf, const nlohmann::json& config,
                                          const ApplyOptions& options);

// Sign: the signature stamped as a vector stroke at every placement the document has a page for.
std::vector<std::uint8_t> applySignConfig(const std::vector<std::uint8_t>& pdf, const nlohmann::json& config,
                                          const ApplyOptions& options);

// Combine: two or four consecutive pages on each sheet, following its `combineConfig`.
std::vector<std::uint8_t> applyCombineConfig(const std::vector<std::uint8_t>& pdf, const nlohmann::json& config,
                                             const ApplyOptions& options);

// Page numbers: every page numbered from 1 at the bottom centre as the page is displayed.
std::vector<std::uint8_t> applyPageNumberConfig(const std::vector<std::uint8_t>& pdf, const nlohmann::json& config,
                                                const ApplyOptions& options);

// Add a tool here to make `apply` know its configurations.
inline constexpr ToolApplier kToolAppliers[] = {
    {"hide", applyAreaToolConfig},
    {"save-toner", applyAreaToolConfig},
    {"add-text", applyAreaToolConfig},
    {"crop", applyCropConfig},
    {"sign", applySignConfig},
    {"combine", applyCombineConfig},
    {"page-number", applyPageNumberConfig},
};

}  // namespace vellora::cli
