#include "core/pixel_renderer.hpp"

#include <GlobalParams.h>
#include <PDFDoc.h>
#include <SplashOutputDev.h>
#include <Stream.h>
#include <splash/SplashBitmap.h>

#include <algorithm>
#include <cstring>

namespace vellora::engine {

namespace {

// The backend's complaints about the damage it repairs belong to no user; the other backend's
// reading of the same file says nothing either.
void ignoreMessage(ErrorCategory, Goffset, const char*) {}

// The backend draws into pixels of its own, copied into the raster: a large raster is drawn in
// bands of at most this many pixels, so that the copy never doubles it (a page of 100 million
// pixels would otherwise need 800 MB at once).
constexpr long long kBandPixels = 32'000'000;

bool cancelRequested(void* cancel) { return static_cast<const CancelToken*>(cancel)->cancelled(); }

}  // namespace

struct PixelRenderer::Reading {
    GlobalParamsIniter settings{ignoreMessage};  // Poppler's settings, shared with its other users
    std::unique_ptr<PDFDoc> document;
    // Kept from page to page, so that a font is loaded and its glyphs drawn once per document.
    std::unique_ptr<SplashOutputDev> output;
};

PixelRenderer::PixelRenderer(GBytes* data) : data_(g_bytes_ref(data)) {}

PixelRenderer::~PixelRenderer() {
    reading_.reset();  // reads the bytes until it goes
    g_bytes_unref(data_);
}

bool PixelRenderer::open() {
    if (reading_) return reading_->document->isOk();
    reading_ = std::make_unique<Reading>();
    gsize size = 0;
    const auto* bytes = static_cast<const char*>(g_bytes_get_data(data_, &size));
    reading_->document = std::make_unique<PDFDoc>(new MemStream(bytes, 0, static_cast<Goffset>(size), Object(objNull)));
    if (!reading_->document->isOk()) return false;
    // 32-bit words with opaque white underneath, the layout of Cairo's ARGB rasters.
    SplashColor white = {255, 255, 255, 255};
    reading_->output = std::make_unique<SplashOutputDev>(splashModeXBGR8, 4, false, white);
    reading_->output->setFontAntialias(true);
    reading_->output->setVectorAntialias(true);
    reading_->output->setFreeTypeHinting(false, false);
    reading_->output->startDoc(reading_->document.get());
    return true;
}

bool PixelRenderer::draw(int pageIndex, double scale, int left, int top, Raster& raster, const CancelToken& cancel) {
    if (!open()) return false;
    PDFDoc& document = *reading_->document;
    if (pageIndex < 0 || pageIndex >= document.getNumPages()) return false;
    // The backend draws from the page's corner on; a region starting before it is shifted.
    const int shiftX = std::max(0, -left);
    const int shiftY = std::max(0, -top);
    if (shiftX >= raster.width || shiftY >= raster.height) return true;
    const int width = raster.width - shiftX;
    const int height = raster.height - shiftY;
    const int bandRows = static_cast<int>(std::clamp<long long>(kBandPixels / width, 1, height));
    SplashOutputDev& output = *reading_->output;
    for (int band = 0; band < height && !cancel.cancelled(); band += bandRows) {
        const int rows = std::min(bandRows, height - band);
        document.displayPageSlice(&output, pageIndex + 1, 72 * scale, 72 * scale, 0, false, true, false,
                                  left + shiftX, top + shiftY + band, width, rows, cancelRequested,
                                  const_cast<CancelToken*>(&cancel));
        // Taken, so that the device does not hold the pixels until the next page.
        const std::unique_ptr<SplashBitmap> image(output.takeBitmap());
        if (!image || !image->getDataPtr()) return false;
        // The page may end before the raster.
        const int copiedWidth = std::min(image->getWidth(), width);
        const int copiedRows = std::min(image->getHeight(), rows);
        for (int y = 0; y < copiedRows; ++y) {
            std::memcpy(raster.row(shiftY + band + y) + static_cast<std::size_t>(shiftX) * 4,
                        image->getDataPtr() + static_cast<std::size_t>(image->getRowSize()) * y,
                        static_cast<std::size_t>(copiedWidth) * 4);
        }
    }
    return true;
}

}  // namespace vellora::engine
