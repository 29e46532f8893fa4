#pragma once

#include <cstdint>
#include <map>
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

// The raw (still encoded) data of every page's content streams, in page order, the streams of
// a page joined with '|'.
std::vector<std::string> rawPageContents(const std::vector<std::uint8_t>& pdf);

// The text pdftotext extracts from the whole document.
std::string extractText(const std::vector<std::uint8_t>& pdf);

// Every word pdftotext finds, with its box in points measured from the page's top-left corner.
struct WordBox {
    int page = 0;  // 1-based
    std::string text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};
std::vector<WordBox> extractWordBoxes(const std::vector<std::uint8_t>& pdf);

// The text of each page, trailing white space removed: as pdftotext lays it out, or in the
// order the content draws it (its -raw mode).
enum class TextOrder { Layout, Content };
std::vector<std::string> pageTexts(const std::vector<std::uint8_t>& pdf, TextOrder order = TextOrder::Layout);

// Whether `qpdf --check` finds the document sound (no errors, no warnings).
bool passesQpdfCheck(const std::vector<std::uint8_t>& pdf);
// Whether `qpdf --json` describes the whole document without failing.
bool passesQpdfJson(const std::vector<std::uint8_t>& pdf);
// The whole file as `qpdf --qdf` writes it: every stream uncompressed, every object on its own.
std::string uncompressedFile(const std::vector<std::uint8_t>& pdf);

// The entries of a ZIP archive by name, read back with libarchive.
std::map<std::string, std::vector<std::uint8_t>> readZip(const std::vector<std::uint8_t>& zip);

}  // namespace vellora::engine::testing
