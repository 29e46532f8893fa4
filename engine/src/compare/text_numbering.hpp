#pragma once

#include <string_view>
#include <unordered_map>

// Texts turned into numbers before they are matched: equal texts get equal numbers, and a
// number can be handed out that no text has. The texts must outlive the numbering.
namespace vellora::engine {

class TextNumbering {
public:
    int number(std::string_view text) {
        const auto [it, added] = numbers_.emplace(text, next_);
        if (added) ++next_;
        return it->second;
    }

    // A number no other element has, for something that must never match.
    int unique() { return next_++; }

private:
    std::unordered_map<std::string_view, int> numbers_;
    int next_ = 0;
};

}  // namespace vellora::engine
