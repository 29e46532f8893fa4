#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vellora/engine/core/raster.hpp"

// Test documents built with QPDF, and a PNG decoder to check encoded images.
namespace vellora::engine::testing {

struct Box {
    double llx, lly, urx, ury;
};

struct PageSpec {
    double width = 612;
    double height = 792;
    std::optional<Box> cropBox{};
    int rotation = 0;
    // Content stream of the page; F1 is Helvetica.
    std::string content = "BT /F1 24 Tf 72 700 Td (Vellora test page) Tj ET";
    bool withoutContents = false;  // no /Contents at all, as some producers write blank pages
    // An annotation whose appearance fills this box in black.
    std::optional<Box> annotation{};
    // A media box anywhere, in place of (0, 0, width, height).
    std::optional<Box> mediaBox{};
    // A link annotation over the page's top-left corner to this page (1-based) of the document.
    std::optional<int> linkToPage{};
};

std::vector<std::uint8_t> buildPdf(const std::vector<PageSpec>& pages);
std::vector<std::uint8_t> buildPdf(int pageCount, const PageSpec& page = {});

// `pageCount` pages, each showing only "<label><n>" (n from 1), so a page tells where it came from.
std::vector<std::uint8_t> buildLabelledPdf(const std::string& label, int pageCount);

// One Letter page per entry, each with a line of body text and the entry printed as its page
// number, centred in the footer in `fontSize` point Helvetica (about half an inch up).
std::vector<std::uint8_t> buildFooterNumberedPdf(const std::vector<std::string>& printedNumbers, double fontSize = 24);

// Same document, encrypted with AES-256; an empty user password means that
// only an owner password is set.
std::vector<std::uint8_t> buildEncryptedPdf(const std::string& userPassword, const std::string& ownerPassword);
// Any document encrypted so.
std::vector<std::uint8_t> encryptPdf(const std::vector<std::uint8_t>& pdf, const std::string& userPassword,
                                     const std::string& ownerPassword);
// Whether QPDF finds the document encrypted.
bool isEncryptedPdf(const std::vector<std::uint8_t>& pdf);

// Several pages of dense text, so that renders take measurable time.
std::vector<std::uint8_t> buildTextPdf(int pageCount);
// The content stream of one such page: 60 lines of 9-point text naming the page.
std::string denseTextContent(int pageNumber);

// Lines of "words" (black bars 9 points high, lines 20 points apart) about (centreX, centreY),
// turned counter-clockwise by `angle` degrees as PDF content turns: as seen, the lines lean up to
// the right and their correction is +angle.
std::string tiltedTextLines(double angle, double centreX = 306, double centreY = 396);

// Two versions of a ten-page report, one section a page, each line of prose naming its section
// and line ("Section C line 7: ..."). The revision rewrites one line on page 3 and one on page 5
// and inserts a new section after page 6. `removedLines` are the two lines as they read before;
// `addedLines` the same two as they read after, then every line of the inserted page.
struct ReportVersions {
    std::vector<std::uint8_t> original;
    std::vector<std::uint8_t> revision;
    std::vector<std::string> removedLines;
    std::vector<std::string> addedLines;
};
ReportVersions buildReportVersions();

// A content stream writing `lines` down the page in 9-point Helvetica, 11 points apart.
std::string textLinesContent(const std::vector<std::string>& lines);

// A content stream that fills a rectangle in black.
std::string blackRectangle(double x, double y, double width, double height);

// Decodes a PNG with libpng into 8-bit RGBA; colour type and size must round-trip.
struct DecodedPng {
    Raster raster;
    int colourType = -1;
};
DecodedPng decodePng(const std::vector<std::uint8_t>& png);

bool isBlack(const Raster& raster, int x, int y);
bool isWhite(const Raster& raster, int x, int y);

}  // namespace vellora::engine::testing
