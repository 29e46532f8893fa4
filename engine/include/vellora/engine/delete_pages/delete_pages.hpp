#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vellora/engine/core/byte_sink.hpp"
#include "vellora/engine/core/cancel.hpp"
#include "vellora/engine/core/document.hpp"
#include "vellora/engine/core/source_pdf.hpp"

// Removing pages from a document: the pages that stay are copied as objects into a new one.
namespace vellora::engine {

// Why a deletion cannot be done, or nothing when it can.
// "At least one page must remain in the document" when every page would go;
// "Invalid page number: <n>. Document has <count> pages." for the first number outside 1..count.
std::optional<std::string> validatePageDeletion(int pageCount, const std::vector<int>& pagesToDelete);

// The pages that stay when `pagesToDelete` go, in document order.
std::vector<int> pagesRemaining(int pageCount, const std::vector<int>& pagesToDelete);

// A new document holding only `pagesToKeep` (1-based), in the listed order: content,
// resources and annotations copied as they are, nothing rasterised. The source is only read.
// Cancelled before the start and before each page: "Operation cancelled". Other failures:
// "Failed to delete pages: <reason>" (a page outside the document, an empty list, ...).
std::vector<std::uint8_t> deletePages(const Document& document, const std::vector<int>& pagesToKeep,
                                      const CancelToken& cancel = {});
// The same from a source read in place, written to `sink` as it is produced.
void deletePages(SourcePdf& source, const std::vector<int>& pagesToKeep, const ByteSink& sink,
                 const CancelToken& cancel = {});

}  // namespace vellora::engine
