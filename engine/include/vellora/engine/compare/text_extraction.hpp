#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "vellora/engine/compare/text_blocks.hpp"
#include "vellora/engine/core/cancel.hpp"

// The text of a whole document, page by page, read with the rasteriser.
namespace vellora::engine {

struct ExtractedPage {
    std::string normalized;  // the page's whole text, normalised
    std::vector<TextBlock> blocks;
};

struct ExtractedDocument {
    std::vector<ExtractedPage> pages;
    int totalPages = 0;
};

// Called after each page with the page number and the page count.
using PageProgress = std::function<void(int processedPages, int totalPages)>;

// Opens the bytes in the rasteriser and reads every page's text with its glyph boxes. A file
// that cannot be opened fails with the loading reason ("the file is not a PDF", ...). Pages are
// read on `threads` threads (0: one per core), each worker with a document of its own;
// progress still arrives in page order.
ExtractedDocument extractPdfContent(std::span<const std::uint8_t> bytes, const PageProgress& progress = {},
                                    const CancelToken& cancel = {}, unsigned threads = 0);

}  // namespace vellora::engine
