/*
 * Wraps a Poppler document opened from PDF bytes in memory, and renders its pages with Cairo into
 * RGBA rasters. Every Poppler call goes to a SerialWorker through Impl::submit, so the document is
 * used from that one thread; callers either get a future or block on it. A render finds the page,
 * asks a ScaleRule for a scale given the page size at scale one, draws into a white ARGB surface
 * and converts the result to straight RGBA. fixedScale and fitToWidth build the two simple rules.
 */
#include "vellora/engine/pdf_proxy.hpp"

#include <cairo.h>
#include <poppler.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "serial_worker.hpp"
#include "vellora/engine/error.hpp"

namespace vellora::engine {

namespace {

// Deleters that let unique_ptr release GLib objects, Cairo surfaces and contexts, and GBytes.
struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct CairoSurfaceDestroy {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct CairoDestroy {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

struct GBytesUnref {
    void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
};

// Cairo's limit on each side of an image surface.
constexpr int kMaxRasterSide = 32767;

// A size in pixels cut down to whole pixels. The small allowance keeps a
// product such as 612 * (150 / 612) from landing just below 150.
int wholePixels(double size) { return static_cast<int>(std::floor(size + 1e-6)); }

// GBytes that owns the moved-in vector, so Poppler can keep the data alive
// for as long as it needs it.
GBytes* bytesTakingOver(std::vector<std::uint8_t> bytes) {
    auto* owned = new std::vector<std::uint8_t>(std::move(bytes));
    // data() and size() are read from the heap vector after the move, so they stay valid until the
    // free function deletes it.
    return g_bytes_new_with_free_func(
        owned->data(), owned->size(),
        [](gpointer data) { delete static_cast<std::vector<std::uint8_t>*>(data); }, owned);
}

// Cairo draws premultiplied ARGB in native-endian 32-bit words; turn them
// into straight RGBA bytes in place.
void cairoToRgba(Raster& raster) {
    for (std::size_t i = 0; i < raster.pixels.size(); i += 4) {
        std::uint8_t* p = raster.pixels.data() + i;
        std::uint32_t word;
        std::memcpy(&word, p, 4);
        // Alpha sits in the word's top byte whatever the byte order, because the pixel is read as
        // one native word.
        const std::uint32_t a = word >> 24;
        std::uint32_t r = (word >> 16) & 0xff;
        std::uint32_t g = (word >> 8) & 0xff;
        std::uint32_t b = word & 0xff;
        // Undoes the premultiplication, rounding to nearest. For example, r 64 at a 128 gives (64
        // * 255 + 64) / 128 = 128. Opaque pixels need no division, and a fully transparent pixel
        // is left as is, which avoids dividing by zero.
        if (a != 255 && a != 0) {
            r = (r * 255 + a / 2) / a;
            g = (g * 255 + a / 2) / a;
            b = (b * 255 + a / 2) / a;
        }
        p[0] = static_cast<std::uint8_t>(r);
        p[1] = static_cast<std::uint8_t>(g);
        p[2] = static_cast<std::uint8_t>(b);
        p[3] = static_cast<std::uint8_t>(a);
    }
}

}  // namespace

// The full page at that scale: a width of 612 at 0.25 gives 153 pixels.
PixelRect viewportPixels(const ViewportSize& atScaleOne, double scale) {
    return {0, 0, wholePixels(atScaleOne.width * scale), wholePixels(atScaleOne.height * scale)};
}

ScaleRule fixedScale(double scale) {
    return [scale](const ViewportSize&) { return scale; };
}

ScaleRule fitToWidth(int width) {
    // The scale that maps the page width to `width` pixels. 150 on a 612-wide page gives about
    // 0.245, and wholePixels brings the width back to 150.
    return [width](const ViewportSize& atScaleOne) { return width / atScaleOne.width; };
}

struct PdfProxy::Impl {
    GObjectPtr<PopplerDocument> document;  // used only on the worker thread
    // Set once in open and never changed, so it is read without the worker.
    int pageCount = 0;
    SerialWorker worker;  // declared last: stops before the document goes away

    // Runs `work` on the worker thread; the future carries its result or error.
    template <typename Work>
    auto submit(Work work) -> std::future<decltype(work())> {
        using Result = decltype(work());
        // The task and its second function share the promise; whichever of them runs settles the
        // future.
        auto promise = std::make_shared<std::promise<Result>>();
        auto future = promise->get_future();
        worker.submit(SerialWorker::Task{
            [promise, work = std::move(work)]() mutable {
                try {
                    if constexpr (std::is_void_v<Result>) {
                        work();
                        promise->set_value();
                    } else {
                        promise->set_value(work());
                    }
                } catch (...) {
                    promise->set_exception(std::current_exception());
                }
            },
            [promise] {
                promise->set_exception(
                    std::make_exception_ptr(EngineError("Rendering cancelled: the document was closed")));
            }});
        return future;
    }

    GObjectPtr<PopplerPage> page(int pageNumber) const {
        // Page numbers start at 1; Poppler's index starts at 0.
        if (pageNumber < 1 || pageNumber > pageCount) {
            throw EngineError("Invalid page number: " + std::to_string(pageNumber) +
                              ". Document has " + std::to_string(pageCount) + " pages.");
        }
        GObjectPtr<PopplerPage> page(poppler_document_get_page(document.get(), pageNumber - 1));
        if (!page) throw EngineError("Page " + std::to_string(pageNumber) + " could not be read");
        return page;
    }

    static ViewportSize sizeOf(PopplerPage* page) {
        ViewportSize size;
        poppler_page_get_size(page, &size.width, &size.height);  // rotation applied
        return size;
    }

    Raster render(int pageNumber, const ScaleRule& rule, const CancelToken& cancel) const {
        cancel.throwIfCancelled();
        const auto popplerPage = page(pageNumber);
        const ViewportSize atScaleOne = sizeOf(popplerPage.get());
        // The rule sees the size with rotation already applied.
        const double scale = rule(atScaleOne);
        // Rejects NaN, infinite, zero and negative scales; fitToWidth on a page of zero width, for
        // example, gives infinity.
        if (!std::isfinite(scale) || scale <= 0) throw EngineError("Invalid render scale");
        return draw(popplerPage.get(), scale, viewportPixels(atScaleOne, scale), cancel);
    }

    // The region is in pixels at `scale` and is not checked against the page size; any part
    // outside the page stays white.
    Raster renderRegion(int pageNumber, double scale, const PixelRect& region, const CancelToken& cancel) const {
        cancel.throwIfCancelled();
        const auto popplerPage = page(pageNumber);
        if (!std::isfinite(scale) || scale <= 0) throw EngineError("Invalid render scale");
        return draw(popplerPage.get(), scale, region, cancel);
    }

    // The page at `scale`, shifted so that `region` lands on a raster of its own size.
    static Raster draw(PopplerPage* popplerPage, double scale, const PixelRect& region, const CancelToken& cancel) {
        const int width = region.width;
        const int height = region.height;
        // Sides outside 1 to 32767 are rejected before any pixels are allocated.
        if (width < 1 || height < 1 || width > kMaxRasterSide || height > kMaxRasterSide) {
            throw EngineError("Failed to get canvas 2D context");
        }

        // All bytes 255 is opaque white in Cairo's premultiplied ARGB too, so
        // the raster starts out as the white page background.
        Raster raster(width, height, 255);
        // The surface draws straight into the raster's pixels with the raster's stride, without
        // owning them.
        std::unique_ptr<cairo_surface_t, CairoSurfaceDestroy> surface(cairo_image_surface_create_for_data(
            raster.pixels.data(), CAIRO_FORMAT_ARGB32, width, height, static_cast<int>(raster.stride())));
        if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
            throw EngineError("Failed to get canvas 2D context");
        }
        {
            std::unique_ptr<cairo_t, CairoDestroy> cr(cairo_create(surface.get()));
            // Translating first and then scaling puts page point (px, py) at (px * scale - left,
            // py * scale - top), so the region's corner becomes pixel 0.
            cairo_translate(cr.get(), -region.left, -region.top);
            cairo_scale(cr.get(), scale, scale);
            // Display rendering: page content plus the appearances of visible annotations.
            poppler_page_render(popplerPage, cr.get());
            if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
                throw EngineError(cairo_status_to_string(cairo_status(cr.get())));
            }
        }
        // Flushing and dropping the surface ensures Cairo has finished writing before the bytes
        // are converted.
        cairo_surface_flush(surface.get());
        surface.reset();
        // A cancel that arrived during drawing takes effect here, before the conversion.
        cancel.throwIfCancelled();
        cairoToRgba(raster);
        return raster;
    }
};

PdfProxy::PdfProxy(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

PdfProxy::~PdfProxy() = default;

std::shared_ptr<PdfProxy> PdfProxy::open(std::vector<std::uint8_t> bytes) {
    std::unique_ptr<GBytes, GBytesUnref> data(bytesTakingOver(std::move(bytes)));
    GError* error = nullptr;
    GObjectPtr<PopplerDocument> document(poppler_document_new_from_bytes(data.get(), nullptr, &error));
    if (!document) {
        // Uses Poppler's message when there is one; the GError is freed before the throw.
        std::string message = error && error->message ? error->message : "Unknown error";
        if (error) g_error_free(error);
        throw EngineError(message);
    }
    auto impl = std::make_unique<Impl>();
    // The count is read once here; the document is then handed to Impl.
    impl->pageCount = poppler_document_get_n_pages(document.get());
    impl->document = std::move(document);
    return std::shared_ptr<PdfProxy>(new PdfProxy(std::move(impl)));
}

int PdfProxy::pageCount() const { return impl_->pageCount; }

ViewportSize PdfProxy::viewportSize(int pageNumber) const {
    Impl& impl = *impl_;
    // Blocks until the worker returns the size, so capturing impl by reference is enough.
    return impl.submit([&impl, pageNumber] { return Impl::sizeOf(impl.page(pageNumber).get()); }).get();
}

std::future<Raster> PdfProxy::renderAsync(int pageNumber, ScaleRule rule, CancelToken cancel) {
    Impl& impl = *impl_;
    // The task refers to Impl by reference and runs on the worker that Impl owns.
    return impl.submit([&impl, pageNumber, rule = std::move(rule), cancel = std::move(cancel)] {
        return impl.render(pageNumber, rule, cancel);
    });
}

Raster PdfProxy::render(int pageNumber, ScaleRule rule, CancelToken cancel) {
    return renderAsync(pageNumber, std::move(rule), std::move(cancel)).get();
}

Raster PdfProxy::renderRegion(int pageNumber, double scale, PixelRect region, CancelToken cancel) {
    Impl& impl = *impl_;
    return impl
        .submit([&impl, pageNumber, scale, region, cancel = std::move(cancel)] {
            return impl.renderRegion(pageNumber, scale, region, cancel);
        })
        .get();
}

}  // namespace vellora::engine
