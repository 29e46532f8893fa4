#pragma once

#include "vellora/engine/redaction/hidden_data.hpp"
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "vellora/engine/core/cancel.hpp"

// How a tool's processing configuration is applied to one PDF. `vellora-cli apply` and batch
// processing both go through this table, so a file comes out the same from either.
namespace vellora::engine {

struct ApplyOptions {
    double scale = 6;                     // pixels per point of whatever is rendered
    std::optional<std::string> author;    // written to the result's document information
    std::optional<std::string> producer;  // likewise
    CancelToken cancel{};
    // Hide Content redacts; a page it had to flatten instead is reported here (1-based).
    std::function<void(int pageNumber)> pageFlattened{};
    // Batches apply one configuration to files of any length: areas on pages a file lacks are
    // skipped there (one file alone refuses them, since the user named that file).
    bool skipAreasOffTheDocument = false;
    // "hide": the document's hidden data goes too (see ProcessPdfOptions::removeHiddenData).
    bool removeHiddenData = false;
    std::vector<redaction::SearchTerm> searchedTerms{};
    std::function<void(const redaction::HiddenDataRemoved&)> hiddenDataRemoved{};
};

// Turns the input PDF's bytes into the output's, following the configuration.
// Faults in the configuration fail with a message naming them.
using ConfigApplier = std::vector<std::uint8_t> (*)(const std::vector<std::uint8_t>& pdf,
                                                    const nlohmann::json& config, const ApplyOptions& options);

struct ToolApplier {
    std::string_view tool;  // the configuration's "tool"
    ConfigApplier apply;
};

// The area tools: their areas burnt in as the tool's "Download" does; in whole-page mode every
// page is one area with the tool's settings. "hide" takes out what lies under its areas first.
// An area on a page the document lacks is refused ("Invalid area 1: page 3 is not in the
// document, which has 2 pages"), or skipped with `skipAreasOffTheDocument`; a file none of whose
// areas it has then fails as unchanged.
std::vector<std::uint8_t> applyAreaToolConfig(const std::vector<std::uint8_t>& pdf, const nlohmann::json& config,
                                              const ApplyOptions& options);

// Crop: each page's margins as the batch maps them (mode, odd/even and per-page fallbacks to
// the base margins); margins leaving no area leave a page uncropped. `scale` does not apply.
std::vector<std::uint8_t> applyCropConfig(const std::vector<std::uint8_t>& pdf, const nlohmann::json& config,
                                          const ApplyOptions& options);

// Sign: the signature stamped as a vector stroke at every placement the document has a page
// for. `scale` does not apply; `author` is not written (signing leaves the author as it is).
std::vector<std::uint8_t> applySignConfig(const std::vector<std::uint8_t>& pdf, const nlohmann::json& config,
                                          const ApplyOptions& options);

// Combine: two or four consecutive pages on each sheet, following its `combineConfig`.
std::vector<std::uint8_t> applyCombineConfig(const std::vector<std::uint8_t>& pdf, const nlohmann::json& config,
                                             const ApplyOptions& options);

// Page numbers: every page numbered from 1 at the bottom centre as the page is displayed.
std::vector<std::uint8_t> applyPageNumberConfig(const std::vector<std::uint8_t>& pdf, const nlohmann::json& config,
                                                const ApplyOptions& options);

// Rotate: the pages of its `rotateConfig` turned by its angle, by /Rotate alone.
std::vector<std::uint8_t> applyRotateConfig(const std::vector<std::uint8_t>& pdf, const nlohmann::json& config,
                                            const ApplyOptions& options);
// Make Searchable: scanned pages given their text layer, with the record's language, turning
// and forcing (ocrOptionsFromConfig). `scale` does not apply: pages are read at their own
// resolution.
std::vector<std::uint8_t> applyOcrConfig(const std::vector<std::uint8_t>& pdf, const nlohmann::json& config,
                                         const ApplyOptions& options);

// Add a tool here to make `apply` and batches know its configurations.
inline constexpr ToolApplier kToolAppliers[] = {
    {"hide", applyAreaToolConfig},
    {"save-toner", applyAreaToolConfig},
    {"add-text", applyAreaToolConfig},
    {"crop", applyCropConfig},
    {"sign", applySignConfig},
    {"combine", applyCombineConfig},
    {"page-number", applyPageNumberConfig},
    {"rotate", applyRotateConfig},
    {"ocr", applyOcrConfig},
};

// The tools of kToolAppliers, in order, joined by ", ".
std::string applicableToolNames();

// A configuration record from its JSON text. Fails with the parser's message, "Invalid JSON
// format" (not an object) or "Missing tool identifier in config".
nlohmann::json parseProcessingConfig(std::string_view text);

// The applier of the configuration's tool. A configuration no applier handles fails with a message naming its tool: applying it would hand
// back the file unchanged, which is never what the user asked for.
ConfigApplier applierFor(const nlohmann::json& config);

}  // namespace vellora::engine
