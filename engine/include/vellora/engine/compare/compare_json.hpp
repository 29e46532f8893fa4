#pragma once

#include <nlohmann/json.hpp>

#include "vellora/engine/compare/compare_documents.hpp"
#include "vellora/engine/compare/diff_lines.hpp"

// Comparison records as JSON, in the field names the screen and the command line print.
namespace vellora::engine {

nlohmann::json toJson(const TextBlock& block);
nlohmann::json toJson(const DiffPair& diff);
nlohmann::json toJson(const DiffLine& line);
// Page results without their raw blocks: those stay with whoever computes the difference. A
// result whose difference is known has its lines as `diffLines`.
nlohmann::json toJson(const PageResult& result);
nlohmann::json toJson(const ComparisonResult& result);

}  // namespace vellora::engine
