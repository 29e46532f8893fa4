#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <qpdf/QPDF.hh>

#include "vellora/engine/core/byte_sink.hpp"
#include "vellora/engine/core/cancel.hpp"

// Building new documents out of other documents' pages, as objects: content, resources and
// annotations travel along, nothing is rasterised.
namespace vellora::engine {

// Makes `document` an empty document to copy pages into. What QPDF would say about the pages
// while they are copied and written stays off standard error; failures still throw.
void startEmptyDocument(QPDF& document);

// Appends the source's pages `first` to `last` (1-based, inclusive) to `target`, in order.
// Inherited attributes (media box, rotation, resources) are pushed down to each copied page
// first; that touches the source's objects in memory only. Stream data is read from the
// source when `target` is written, so the source must stay open until then. A link to a page
// that is not copied loses its destination (keepDocumentStructure then removes it).
void appendPages(QPDF& target, QPDF& source, int first, int last);
// The same for the listed pages (1-based, each in the source), in the listed order; `cancel`
// is tested before each page.
void appendPages(QPDF& target, QPDF& source, const std::vector<int>& pageNumbers, const CancelToken& cancel = {});
// Points the links of the last copied pages of `target`, copies of the source's `pageNumbers`
// (1-based) in that order, at the copies of the pages they lead to. For tools that copy pages
// one by one themselves; appendPages does it already.
void relinkCopiedPages(QPDF& target, QPDF& source, const std::vector<int>& pageNumbers);

// 1 to `last`: every page of a document of `last` pages.
std::vector<int> pageNumbersUpTo(int last);

// Writes `document` to `sink` as it is produced. Streams keep their encoding (only
// uncompressed ones are compressed), so copied pages cost no decoding. `onWrite` runs before
// every piece handed to the sink (about a megabyte: cancellation checks, progress); whatever it
// throws ends the write.
void writePdfTo(QPDF& document, const ByteSink& sink, const std::function<void(std::size_t written)>& onWrite = {});

// The same into memory.
std::vector<std::uint8_t> writeCopiedPdf(QPDF& document);

}  // namespace vellora::engine
