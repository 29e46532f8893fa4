#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "vellora/engine/core/error.hpp"

// Pages named the way users type them: "1-3, 7, 10-z". Items are separated by commas and are a
// page or a range "first-last"; a page is a number (1-based), "z" (the last page) or "rN" (N-th
// from the end: r1 is the last page, r2 the one before). Spaces are ignored and letters may be
// upper case. A range whose first page comes after its last runs backwards ("z-1" is every page
// in reverse). Reading the text and applying it to a document are two steps, so that a mistake
// in the text is found before any document is opened.
namespace vellora::engine {

// The text is not a list of pages: 'Invalid page range: "<item>". Use page numbers and ranges
// such as 1-3, 7, 10-z' (the item as typed), or "No pages given" for an empty text.
class PageRangeSyntaxError : public EngineError {
public:
    using EngineError::EngineError;
};

class PageRanges {
public:
    // Throws PageRangeSyntaxError.
    static PageRanges parse(std::string_view text);

    // The pages named, in the order written (a page named twice is listed twice). A page outside
    // 1..pageCount throws EngineError naming it: "Invalid page number: <item>. Document has
    // <count> pages." for a single page, "Invalid page range: <item>. Document has <count>
    // pages." for a range, the item as typed.
    std::vector<int> pages(int pageCount) const;

    // The pages named, each once, in document order.
    std::vector<int> distinctPages(int pageCount) const;

private:
    // A page as written: counted from the start (fromEnd false, 1 = first) or from the end
    // (fromEnd true, 1 = last).
    struct Bound {
        int value = 0;
        bool fromEnd = false;
        int resolve(int pageCount) const { return fromEnd ? pageCount + 1 - value : value; }
    };
    struct Item {
        std::string text;
        Bound first;
        Bound last;
        bool isRange = false;
    };
    std::vector<Item> items_;
};

}  // namespace vellora::engine
