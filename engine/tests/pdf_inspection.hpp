#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fixtures.hpp"

// Reading results back: page boxes and content through QPDF, text through pdftotext.
namespace vellora::engine::testing {

struct PageFacts {
    Box mediaBox;
    std::optional<Box> cropBox;
    int rotation = 0;
    std::string content;  // all content streams of the page, decoded and joined
};

std::vector<PageFacts> inspectPages(const std::vector<std::uint8_t>& pdf);

// The text pdftotext extracts from the whole document.
std::string extractText(const std::vector<std::uint8_t>& pdf);

// Every word pdftotext finds, with its box in points measured from the page's top-left corner.
struct WordBox {
    int page = 0;  // 1-based
    std::string text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};
std::vector<WordBox> extractWordBoxes(const std::vector<std::uint8_t>& pdf);

}  // namespace vellora::engine::testing
