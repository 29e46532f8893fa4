/*
 * Tests for PageRanges. parse() must turn range text into pages for a given page count, and must
 * refuse malformed text with PageRangeSyntaxError before any page count is known. Pages that fall
 * outside the document are reported only when pages() is called, as an EngineError that is not a
 * syntax error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vellora/engine/core/page_ranges.hpp"

namespace vellora::engine {
namespace {

TEST(PageRangesTest, EveryFormNamesItsPagesInTheOrderWritten) {
    struct Case {
        const char* text;
        std::vector<int> pages;
    };
    // Worked against 12 pages: "z" and "r1" both name page 12, "r2-z" gives 11 and 12, and "R3"
    // gives 12 - 3 + 1 = 10. A reversed range counts down, a repeated page is kept, and a trailing
    // comma adds nothing.
    const Case cases[] = {
        {"7", {7}},
        {"1-3, 7, 10-z", {1, 2, 3, 7, 10, 11, 12}},
        {" 1 - 3 ,7 ", {1, 2, 3, 7}},
        {"z", {12}},
        {"Z", {12}},
        {"r1", {12}},
        {"r2-z", {11, 12}},
        {"R3", {10}},
        {"3-1", {3, 2, 1}},
        {"z-10", {12, 11, 10}},
        {"2,2", {2, 2}},
        {"5,", {5}},
        {"12-12", {12}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PageRanges::parse(c.text).pages(12), c.pages) << c.text;
    }
    // distinctPages sorts the pages and drops repeats, so "5, 1-3, 2" gives 1, 2, 3, 5 rather than
    // the order written.
    EXPECT_EQ(PageRanges::parse("5, 1-3, 2").distinctPages(12), (std::vector<int>{1, 2, 3, 5}));
}

TEST(PageRangesTest, TextThatNamesNoPagesIsRefusedBeforeAnyDocument) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Empty text, or text of separators only, gets its own message. Any other fault quotes only
    // the offending piece, so "1, 99999999999" names just the number.
    const Case cases[] = {
        {"", "No pages given"},
        {" , ", "No pages given"},
        {"x", "Invalid page range: \"x\". Use page numbers and ranges such as 1-3, 7, 10-z"},
        {"1-", "Invalid page range: \"1-\". Use page numbers and ranges such as 1-3, 7, 10-z"},
        {"1-2-3", "Invalid page range: \"1-2-3\". Use page numbers and ranges such as 1-3, 7, 10-z"},
        {"r", "Invalid page range: \"r\". Use page numbers and ranges such as 1-3, 7, 10-z"},
        {"-2", "Invalid page range: \"-2\". Use page numbers and ranges such as 1-3, 7, 10-z"},
        {"2.5", "Invalid page range: \"2.5\". Use page numbers and ranges such as 1-3, 7, 10-z"},
        {"1, 99999999999", "Invalid page range: \"99999999999\". Use page numbers and ranges such as 1-3, 7, 10-z"},
    };
    for (const auto& c : cases) {
        try {
            // parse is called without a page count, so every case here must fail on the text
            // alone.
            PageRanges::parse(c.text);
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const PageRangeSyntaxError& error) {
            EXPECT_EQ(std::string(error.what()), c.message) << c.text;
        }
    }
}

TEST(PageRangesTest, PagesOutsideTheDocumentAreNamedAsTyped) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Messages echo the input as typed, with "r21" kept as written and a range named whole as
    // "15-25".
    const Case cases[] = {
        {"30", "Invalid page number: 30. Document has 20 pages."},
        {"0", "Invalid page number: 0. Document has 20 pages."},
        {"1-3, 15-25", "Invalid page range: 15-25. Document has 20 pages."},
        {"r21", "Invalid page number: r21. Document has 20 pages."},
        {"r0", "Invalid page number: r0. Document has 20 pages."},
    };
    for (const auto& c : cases) {
        try {
            PageRanges::parse(c.text).pages(20);
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const PageRangeSyntaxError&) {
            ADD_FAILURE() << c.text << " was refused as text";
        } catch (const EngineError& error) {
            EXPECT_EQ(std::string(error.what()), c.message) << c.text;
        }
    }
}

}  // namespace
}  // namespace vellora::engine
