#pragma once

#include <cstdint>
#include <vector>

// Documents for the compression tool, built with QPDF.
namespace vellora::engine::testing {

// `pageCount` pages, each drawing its own copy of the same 256 x 256 colour image (stored
// without compression) and naming a font it never uses; each page's content is split in two
// streams, and the text of the page names it ("Repeated page <n>").
std::vector<std::uint8_t> buildRepeatedImagePdf(int pageCount);

// A scanned-looking document of two pages, with a link from page 1 to page 2 and a bookmark
// per page ("Photo", "Scan"):
// - page 1: the text "Photo page", and a 1200 x 1200 colour photo with a soft mask, drawn
//   2 inches square (600 dpi);
// - page 2: the text "Scan page", a 600 x 600 bilevel scan drawn 2 inches square (300 dpi), and
//   an 800 x 800 greyscale photo drawn 2 inches square (400 dpi).
// Every image is Flate-compressed.
std::vector<std::uint8_t> buildPhotoAndScanPdf();

}  // namespace vellora::engine::testing
