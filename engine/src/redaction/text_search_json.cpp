/*
 * Converts between JSON and the text search types. A list of term records becomes SearchTerm
 * values, with each error naming the term by its 1-based position. Matches become a `{"matches":
 * [...]}` object with 1-based pages, context and boxes.
 */
#include "vellora/engine/redaction/text_search_json.hpp"

#include <string>

#include "vellora/engine/core/error.hpp"

namespace vellora::engine::redaction {

namespace {

using nlohmann::json;

// Shows `index + 1`, so the first term is called term 1.
[[noreturn]] void invalidTerm(std::size_t index, const std::string& problem) {
    throw EngineError("Invalid search term " + std::to_string(index + 1) + ": " + problem);
}

// Accepts exactly "words", "regex" and "pattern"; any other value throws, so control never reaches
// the end.
SearchMode modeOf(const std::string& mode, std::size_t index) {
    if (mode == "words") return SearchMode::Words;
    if (mode == "regex") return SearchMode::RegularExpression;
    if (mode == "pattern") return SearchMode::Pattern;
    invalidTerm(index, "mode \"" + mode + "\" is not one of words, regex, pattern");
}

json boxJson(const MatchBox& box) {
    return {{"x", box.x}, {"y", box.y}, {"width", box.width}, {"height", box.height}};
}

}  // namespace

// Every record must be an object with string `mode` and `text`. `wholeWords` is optional: absent
// or null leaves the default, while any other non-boolean throws. An empty array gives an empty
// list.
std::vector<SearchTerm> searchTermsFromJson(const json& list) {
    if (!list.is_array()) throw EngineError("The search terms must be a list");
    std::vector<SearchTerm> terms;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& record = list[i];
        if (!record.is_object()) invalidTerm(i, "must be a record");
        if (!record.contains("mode") || !record["mode"].is_string()) invalidTerm(i, "field \"mode\" must be a string");
        if (!record.contains("text") || !record["text"].is_string()) invalidTerm(i, "field \"text\" must be a string");
        SearchTerm term;
        term.mode = modeOf(record["mode"].get<std::string>(), i);
        term.text = record["text"].get<std::string>();
        if (record.contains("wholeWords") && !record["wholeWords"].is_null()) {
            if (!record["wholeWords"].is_boolean()) invalidTerm(i, "field \"wholeWords\" must be true or false");
            term.wholeWords = record["wholeWords"].get<bool>();
        }
        terms.push_back(std::move(term));
    }
    return terms;
}

// Turns the 0-based match page back into a 1-based page. Each match keeps its joined box and its
// per-line boxes.
json matchesToJson(const std::vector<TextMatch>& matches) {
    json list = json::array();
    for (const auto& match : matches) {
        json boxes = json::array();
        for (const auto& box : match.boxes) boxes.push_back(boxJson(box));
        list.push_back({{"page", match.page + 1},
                        {"text", match.text},
                        {"before", match.before},
                        {"after", match.after},
                        {"box", boxJson(match.box)},
                        {"boxes", std::move(boxes)}});
    }
    return {{"matches", std::move(list)}};
}

}  // namespace vellora::engine::redaction
