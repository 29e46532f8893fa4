#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Scanned pages made from known text: the text drawn into a grey picture, tilted or turned as a
// scanner might have fed the sheet, speckled, and written as a page holding only that picture.
namespace vellora::engine::testing {

struct ScanSpec {
    int dpi = 300;
    double tilt = 0;        // degrees, clockwise as seen
    int turn = 0;           // the sheet turned clockwise by 0, 90, 180 or 270 degrees
    int rotation = 0;       // the page's /Rotate
    bool speckled = true;   // a few stray dark and light pixels, as scanners leave
    int paragraph = 0;      // which of the known texts
};

// A word of the known text and where its middle is seen, in points from the top-left corner of
// the page shown upright.
struct KnownWord {
    std::string text;
    double x = 0;
    double y = 0;
};

struct ScannedPage {
    std::vector<std::uint8_t> pdf;  // one page
    std::vector<KnownWord> words;   // in reading order
};

// A Letter-sized sheet of about 250 words of plain English in 12-point DejaVu Serif.
ScannedPage buildScannedPage(const ScanSpec& spec);

// The pages of several one-page documents in one document, in order.
std::vector<std::uint8_t> joinPdfs(const std::vector<std::vector<std::uint8_t>>& documents);

// The share of `known` words that `found` has in the same order (longest common subsequence of
// the two word lists over the known count).
double wordAccuracy(const std::vector<std::string>& known, const std::vector<std::string>& found);

// A text split at white space.
std::vector<std::string> wordsOf(const std::string& text);

}  // namespace vellora::engine::testing
