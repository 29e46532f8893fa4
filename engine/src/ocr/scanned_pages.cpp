#include "ocr/scanned_pages.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "vellora/engine/ocr/make_searchable.hpp"

namespace vellora::engine {

namespace {

// Half a pixel per point: text and pictures show their ink, and a page costs little.
constexpr double kInkScale = 0.5;
constexpr int kInkLevel = 200;  // a pixel is ink when its grey level is below this

}  // namespace

bool hasRealText(PopplerPage* page, PdfProxy& proxy, int pageNumber, const CancelToken& cancel) {
    PopplerRectangle* boxes = nullptr;
    guint boxCount = 0;
    if (!poppler_page_get_text_layout(page, &boxes, &boxCount)) boxCount = 0;
    const std::unique_ptr<PopplerRectangle, decltype(&g_free)> owned(boxes, &g_free);
    if (boxCount == 0) return false;

    const Raster raster = proxy.render(pageNumber, fixedScale(kInkScale), cancel);
    // The glyph boxes, in points of the page as shown, marked on a mask of the raster's size.
    std::vector<std::uint8_t> covered(static_cast<std::size_t>(raster.width) * raster.height, 0);
    for (guint k = 0; k < boxCount; ++k) {
        const auto& box = boxes[k];
        const int left = std::clamp(static_cast<int>(std::floor(std::min(box.x1, box.x2) * kInkScale)), 0, raster.width);
        const int right = std::clamp(static_cast<int>(std::ceil(std::max(box.x1, box.x2) * kInkScale)), 0, raster.width);
        const int top = std::clamp(static_cast<int>(std::floor(std::min(box.y1, box.y2) * kInkScale)), 0, raster.height);
        const int bottom = std::clamp(static_cast<int>(std::ceil(std::max(box.y1, box.y2) * kInkScale)), 0, raster.height);
        for (int y = top; y < bottom; ++y) std::fill_n(covered.begin() + static_cast<long>(y) * raster.width + left, right - left, 1);
    }
    std::size_t ink = 0;
    std::size_t inkUnderText = 0;
    for (std::size_t pixel = 0; pixel < covered.size(); ++pixel) {
        const std::uint8_t* rgba = raster.pixels.data() + pixel * 4;
        if (rgba[0] + rgba[1] + rgba[2] >= 3 * kInkLevel) continue;
        ++ink;
        inkUnderText += covered[pixel];
    }
    return ink == 0 || static_cast<double>(inkUnderText) >= kTextShareOfInk * static_cast<double>(ink);
}

}  // namespace vellora::engine
