// Loading a PDF from outside: the object model (page count, page sizes), the rasteriser (a
// small render of the first page, of a corner of it, a thumbnail of the last page) and text
// extraction. The first byte chooses one of these readings; the rest is the PDF.
#include <algorithm>
#include <array>

#include "fuzz_support.hpp"
#include "vellora/engine/compare/text_extraction.hpp"
#include "vellora/engine/core/pdf_proxy.hpp"
#include "vellora/engine/core/pdf_service.hpp"

namespace {

using namespace vellora;
using Bytes = std::vector<std::uint8_t>;

constexpr int kPagesMeasured = 3;
constexpr int kThumbnailWidth = 48;

void readPageInfo(const Bytes& bytes) {
    const auto document = engine::loadPDF(bytes);
    const int pages = engine::getPageCount(*document);
    for (int page = 0; page <= std::min(pages, kPagesMeasured); ++page) {
        // Page 0 is outside every document: its refusal is part of what is checked.
        fuzz::refusalAllowed([&] { engine::getPageDimensions(*document, page); });
    }
}

double firstPageScale(engine::PdfProxy& proxy) {
    const engine::ViewportSize viewport = proxy.viewportSize(1);
    return fuzz::smallScale(viewport.width, viewport.height);
}

void renderFirstPage(const Bytes& bytes) {
    const auto proxy = engine::PdfProxy::open(bytes);
    if (proxy->pageCount() < 1) return;
    engine::renderPage(*proxy, 1, {.scale = firstPageScale(*proxy)});
}

// A corner of the first page at twice the small scale: the region renderer's own clipping.
void renderCorner(const Bytes& bytes) {
    const auto proxy = engine::PdfProxy::open(bytes);
    if (proxy->pageCount() < 1) return;
    proxy->renderRegion(1, 2 * firstPageScale(*proxy), {.left = 8, .top = 8, .width = 24, .height = 24});
}

// The last page, found through the whole page tree.
void renderLastThumbnail(const Bytes& bytes) {
    const auto proxy = engine::PdfProxy::open(bytes);
    if (proxy->pageCount() < 1) return;
    engine::renderPageThumbnail(*proxy, proxy->pageCount(), kThumbnailWidth);
}

void extractText(const Bytes& bytes) {
    const fuzz::FewPages input = fuzz::firstPages(bytes);
    engine::extractPdfContent(input.pdf, {}, {}, 1);
}

using Reading = void (*)(const Bytes& bytes);
constexpr std::array<Reading, fuzz::kDocumentReadings> kReadings = {
    readPageInfo, renderFirstPage, renderCorner, renderLastThumbnail, extractText,
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUpLibraries();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const Reading reading = kReadings[data[0] % kReadings.size()];
    const Bytes bytes = fuzz::bytesOf(data + 1, size - 1);
    fuzz::refusalAllowed([&] { reading(bytes); });
    return 0;
}
