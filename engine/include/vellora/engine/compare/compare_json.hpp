#pragma once

#include <nlohmann/json.hpp>

#include "vellora/engine/compare/compare_documents.hpp"
#include "vellora/engine/compare/diff_lines.hpp"

// Comparison records as JSON, in the field names the screen and the command line print.
namespace vellora::engine {

nlohmann::json toJson(const TextBlock& block);
nlohmann::json toJson(const DiffPair& diff);
nlohmann::json toJson(const DiffLine& line);
// Page results with their raw blocks while a difference is pending (the screen asks for it
// later with those blocks).
nlohmann::json toJson(const PageResult& result);
nlohmann::json toJson(const ComparisonResult& result);

// Blocks sent back for a difference; EngineError naming the faulty field.
std::vector<TextBlock> textBlocksFromJson(const nlohmann::json& blocks);

}  // namespace vellora::engine
