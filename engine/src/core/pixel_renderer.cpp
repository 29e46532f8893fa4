#include "core/pixel_renderer.hpp"

// The C++ interface by full path: its header names are also those of the GLib one.
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <mutex>

namespace vellora::engine {

namespace {

// This backend's library reports what it repairs on standard error unless told otherwise; the
// other backend's reading of the same file says nothing either.
void quietLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { poppler::set_debug_error_function([](const std::string&, void*) {}, nullptr); });
}

}  // namespace

PixelRenderer::PixelRenderer(GBytes* data) : data_(g_bytes_ref(data)) {}

PixelRenderer::~PixelRenderer() {
    document_.reset();  // reads the bytes until it goes
    g_bytes_unref(data_);
}

bool PixelRenderer::draw(int pageIndex, double scale, int left, int top, Raster& raster) {
    if (!document_) {
        quietLibrary();
        gsize size = 0;
        const auto* bytes = static_cast<const char*>(g_bytes_get_data(data_, &size));
        if (size > static_cast<gsize>(INT_MAX)) return false;
        document_.reset(poppler::document::load_from_raw_data(bytes, static_cast<int>(size)));
        if (!document_) return false;
    }
    std::unique_ptr<poppler::page> page(document_->create_page(pageIndex));
    if (!page) return false;
    poppler::page_renderer renderer;
    renderer.set_render_hints(poppler::page_renderer::antialiasing | poppler::page_renderer::text_antialiasing);
    renderer.set_image_format(poppler::image::format_argb32);
    // The backend draws from the page's corner on; a region starting before it is shifted.
    const int shiftX = std::max(0, -left);
    const int shiftY = std::max(0, -top);
    if (shiftX >= raster.width || shiftY >= raster.height) return true;
    const poppler::image image = renderer.render_page(page.get(), 72 * scale, 72 * scale, left + shiftX,
                                                      top + shiftY, raster.width - shiftX, raster.height - shiftY);
    if (!image.is_valid() || image.format() != poppler::image::format_argb32) return false;
    // Both backends write 32-bit native-endian ARGB words; the page may end before the raster.
    const int width = std::min(image.width(), raster.width - shiftX);
    const int height = std::min(image.height(), raster.height - shiftY);
    for (int y = 0; y < height; ++y) {
        std::memcpy(raster.row(y + shiftY) + static_cast<std::size_t>(shiftX) * 4,
                    image.const_data() + static_cast<std::size_t>(image.bytes_per_row()) * y,
                    static_cast<std::size_t>(width) * 4);
    }
    return true;
}

}  // namespace vellora::engine
