#pragma once

#include <cstdint>
#include <vector>

#include "vellora/engine/core/cancel.hpp"
#include "vellora/engine/core/document.hpp"

// Rearranging the pages of one document.
namespace vellora::engine {

struct ReorderOptions {
    CancelToken cancel;
};

// A new document holding the pages in `order` (1-based page numbers, every page exactly once),
// copied as objects: content, resources and annotations travel along, nothing is rasterised.
// The order is checked before any page is copied, and the document keeps its own order.
// Fails "Failed to reorder pages: <reason>", the reason one of "Invalid page order: expected
// {n} pages, got {length}", "Invalid page order: duplicate or missing pages found" or
// "Invalid page number: {entry}"; cancelled "Operation cancelled".
std::vector<std::uint8_t> reorderPages(const Document& document, const std::vector<int>& order,
                                       const ReorderOptions& options = {});

}  // namespace vellora::engine
