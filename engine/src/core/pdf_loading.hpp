#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include <qpdf/QPDF.hh>

// Reading a PDF into the object model as every tool does, with one wording per reason whichever
// way the document arrives, and the page list made that of the document as a reader shows it.
namespace vellora::engine {

// Where a document being loaded comes from.
struct PdfInput {
    std::span<const std::uint8_t> bytes;        // the document in memory, unless `path` is set
    std::optional<std::filesystem::path> path;  // a file read in place
};

// The pages the rasteriser finds in the document, as object numbers, in page order; none when
// it cannot read the document. Finding them loads the rasteriser, so only programs that carry
// it install one (installRasteriserPageFinder), before their first load.
using RasteriserPageFinder = std::vector<QPDFObjGen> (*)(const PdfInput& input);
void installRasteriserPageFinder(RasteriserPageFinder finder);

// Parses the input into `qpdf` (warnings kept off standard error) and settles its page list:
// QPDF's own when it finds pages; when it finds none or cannot walk its page tree, the pages
// the rasteriser finds, put into a new page tree. Fails with EngineError and a reason of
// unreadable_pdf.hpp (never QPDF's own text: the reason says all a user can act on); when the
// rasteriser's pages are needed but no finder is installed, RasteriserNeeded with the reason
// the document is refused without them.
void loadPdf(QPDF& qpdf, const PdfInput& input);

// Parses again a document loadPdf accepted with QPDF's own page list of `pageCount` pages,
// without repeating the checks it passed (they walk every object, and cost more than the
// parse). False when it no longer reads that way (the file changed, or its pages needed
// rebuilding): `qpdf` is then to be thrown away and the document loaded with loadPdf.
bool reloadAcceptedPdf(QPDF& qpdf, const PdfInput& input, std::size_t pageCount);

}  // namespace vellora::engine
