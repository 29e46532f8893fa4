/*
 * Turns comparison results into nlohmann::json records whose names come from pageStatusName,
 * diffTypeName and diffLineTypeName. The toJson overloads nest: a ComparisonResult holds its page
 * results, and each page holds its DiffPair and lines. Raw blocks waiting for a diff are not
 * written; such a page shows a null diffBlocks and diffPending true.
 */
#include "vellora/engine/compare/compare_json.hpp"


namespace vellora::engine {

using nlohmann::json;

namespace {

json boxJson(const BoundingBox& box) {
    return {{"x", box.x}, {"y", box.y}, {"width", box.width}, {"height", box.height}};
}

template <typename Item>
json listJson(const std::vector<Item>& items) {
    json list = json::array();
    // The toJson for Item is chosen when the template is instantiated. Here it serves page results
    // and diff lines.
    for (const auto& item : items) list.push_back(toJson(item));
    return list;
}

json diffBlocksJson(const std::vector<DiffBlock>& blocks) {
    json list = json::array();
    for (const auto& block : blocks) {
        // The shared fields are written through the TextBlock overload, and the block's diffType
        // is added afterwards.
        json record = toJson(static_cast<const TextBlock&>(block));
        record["diffType"] = diffTypeName(block.diffType);
        list.push_back(std::move(record));
    }
    return list;
}

}  // namespace

json toJson(const TextBlock& block) {
    return {{"text", block.text}, {"normalizedText", block.normalizedText}, {"bbox", boxJson(block.bbox)},
            {"pageNumber", block.pageNumber}};
}

json toJson(const DiffPair& diff) {
    return {{"baseBlocks", diffBlocksJson(diff.baseBlocks)}, {"compareBlocks", diffBlocksJson(diff.compareBlocks)}};
}

json toJson(const DiffLine& line) {
    json segments = json::array();
    for (const auto& segment : line.segments) {
        segments.push_back({{"text", segment.text}, {"diffType", diffTypeName(segment.diffType)},
                            {"hasLeadingSpace", segment.hasLeadingSpace}, {"bbox", boxJson(segment.bbox)}});
    }
    json record{{"type", diffLineTypeName(line.type)}, {"text", line.text}, {"segments", std::move(segments)},
                {"bbox", boxJson(line.bbox)}, {"pageNumber", line.pageNumber}, {"changed", line.changed}};
    // Context lines carry no target; removed lines point at base and added lines point at compare.
    if (line.type != DiffLineType::Context) record["target"] = line.type == DiffLineType::Removed ? "base" : "compare";
    return record;
}

json toJson(const PageResult& result) {
    json record{{"pageNumber", result.pageNumber},
                {"status", pageStatusName(result.status)},
                {"similarity", result.similarity},
                {"diffBlocks", result.diffBlocks ? toJson(*result.diffBlocks) : json(nullptr)},
                {"diffPending", result.diffPending}};
    // A difference known at once ("missing" and "added" pages) comes with its lines, as one asked
    // for later does.
    if (result.diffBlocks) record["diffLines"] = listJson(diffLines(*result.diffBlocks));
    return record;
}

json toJson(const ComparisonResult& result) {
    return {{"basePageCount", result.basePageCount},
            {"comparePageCount", result.comparePageCount},
            {"pageResults", listJson(result.pageResults)}};
}

}  // namespace vellora::engine
