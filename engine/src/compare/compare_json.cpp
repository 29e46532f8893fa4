#include "vellora/engine/compare/compare_json.hpp"

#include <string>

#include "vellora/engine/core/error.hpp"

namespace vellora::engine {

using nlohmann::json;

namespace {

json boxJson(const BoundingBox& box) {
    return {{"x", box.x}, {"y", box.y}, {"width", box.width}, {"height", box.height}};
}

template <typename Item>
json listJson(const std::vector<Item>& items) {
    json list = json::array();
    for (const auto& item : items) list.push_back(toJson(item));
    return list;
}

json diffBlocksJson(const std::vector<DiffBlock>& blocks) {
    json list = json::array();
    for (const auto& block : blocks) {
        json record = toJson(static_cast<const TextBlock&>(block));
        record["diffType"] = diffTypeName(block.diffType);
        list.push_back(std::move(record));
    }
    return list;
}

double numberField(const json& record, const char* name, std::size_t index) {
    const auto it = record.find(name);
    if (it == record.end() || !it->is_number()) {
        throw EngineError("Invalid text block " + std::to_string(index + 1) + ": " + name + " must be a number");
    }
    return it->get<double>();
}

std::string textField(const json& record, const char* name, std::size_t index) {
    const auto it = record.find(name);
    if (it == record.end()) return {};
    if (!it->is_string()) {
        throw EngineError("Invalid text block " + std::to_string(index + 1) + ": " + name + " must be a string");
    }
    return it->get<std::string>();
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
    if (line.type != DiffLineType::Context) record["target"] = line.type == DiffLineType::Removed ? "base" : "compare";
    return record;
}

json toJson(const PageResult& result) {
    json record{{"pageNumber", result.pageNumber},
                {"status", pageStatusName(result.status)},
                {"similarity", result.similarity},
                {"diffBlocks", result.diffBlocks ? toJson(*result.diffBlocks) : json(nullptr)},
                {"diffPending", result.diffPending}};
    if (result.diffPending) {
        record["rawBaseBlocks"] = listJson(result.rawBaseBlocks);
        record["rawCompareBlocks"] = listJson(result.rawCompareBlocks);
    }
    return record;
}

json toJson(const ComparisonResult& result) {
    return {{"basePageCount", result.basePageCount},
            {"comparePageCount", result.comparePageCount},
            {"pageResults", listJson(result.pageResults)}};
}

std::vector<TextBlock> textBlocksFromJson(const json& blocks) {
    if (!blocks.is_array()) throw EngineError("Text blocks must be a list");
    std::vector<TextBlock> result;
    result.reserve(blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const json& record = blocks[i];
        if (!record.is_object() || !record.contains("bbox") || !record["bbox"].is_object()) {
            throw EngineError("Invalid text block " + std::to_string(i + 1) + ": bbox must be a record");
        }
        const json& box = record["bbox"];
        TextBlock block;
        block.text = textField(record, "text", i);
        block.normalizedText = normalizeText(block.text);
        block.bbox = clampBoundingBox(
            {numberField(box, "x", i), numberField(box, "y", i), numberField(box, "width", i), numberField(box, "height", i)});
        block.pageNumber = static_cast<int>(numberField(record, "pageNumber", i));
        result.push_back(std::move(block));
    }
    return result;
}

}  // namespace vellora::engine
