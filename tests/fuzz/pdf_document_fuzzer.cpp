// Loading a PDF from outside: the object model (page count, page sizes), the rasteriser (page
// viewport, a small render of the first page and of a corner of it) and text extraction.
#include <algorithm>

#include "fuzz_support.hpp"
#include "vellora/engine/compare/text_extraction.hpp"
#include "vellora/engine/core/pdf_proxy.hpp"
#include "vellora/engine/core/pdf_service.hpp"

namespace {

using namespace vellora;

// Small enough that a page of any size renders quickly: the longer side at most 64 pixels.
constexpr double kLongestSide = 64;
constexpr int kPagesMeasured = 3;

void readPageInfo(const std::vector<std::uint8_t>& bytes) {
    const auto document = engine::loadPDF(bytes);
    const int pages = engine::getPageCount(*document);
    for (int page = 0; page <= std::min(pages, kPagesMeasured); ++page) {
        // Page 0 is outside every document: its refusal is part of what is checked.
        fuzz::refusalAllowed([&] { engine::getPageDimensions(*document, page); });
    }
}

void renderFirstPage(const std::vector<std::uint8_t>& bytes) {
    const auto proxy = engine::PdfProxy::open(bytes);
    if (proxy->pageCount() < 1) return;
    const engine::ViewportSize viewport = proxy->viewportSize(1);
    const double longest = std::max(viewport.width, viewport.height);
    const double scale = longest > kLongestSide ? kLongestSide / longest : 1.0;
    fuzz::refusalAllowed([&] { engine::renderPage(*proxy, 1, {.scale = scale}); });
    fuzz::refusalAllowed([&] { proxy->renderRegion(1, 2 * scale, {.left = 8, .top = 8, .width = 24, .height = 24}); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = fuzz::bytesOf(data, size);
    fuzz::refusalAllowed([&] { readPageInfo(bytes); });
    fuzz::refusalAllowed([&] { renderFirstPage(bytes); });
    fuzz::refusalAllowed([&] { engine::extractPdfContent(bytes); });
    return 0;
}
