#include "vellora/engine/core/pdf_proxy.hpp"

#include <cairo.h>
#include <poppler.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include "core/pixel_budget.hpp"
#include "core/pixel_renderer.hpp"
#include "core/poppler_document.hpp"
#include "core/serial_worker.hpp"
#include "core/slow_shadings.hpp"
#include "core/structure_limits.hpp"
#include "core/unreadable_pdf.hpp"
#include "vellora/engine/core/error.hpp"

namespace vellora::engine {

namespace {

struct CairoSurfaceDestroy {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct CairoDestroy {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

// Rasters from this size on (a Letter page at about 2 pixels per point) can be stopped while
// they are drawn.
constexpr long kCancellableDrawPixels = 2'000'000;

// What a render says when neither of the rasteriser's backends can draw a page.
constexpr const char* kUndrawablePageReason = "the page cannot be drawn";

// Cairo's limit on each side of an image surface.
constexpr int kMaxRasterSide = 32767;

// A size in pixels cut down to whole pixels. The small allowance keeps a
// product such as 612 * (150 / 612) from landing just below 150.
int wholePixels(double size) { return static_cast<int>(std::floor(size + 1e-6)); }

// GBytes that owns the moved-in vector, so Poppler can keep the data alive
// for as long as it needs it.
GBytes* bytesTakingOver(std::vector<std::uint8_t> bytes) {
    auto* owned = new std::vector<std::uint8_t>(std::move(bytes));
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
        const std::uint32_t a = word >> 24;
        std::uint32_t r = (word >> 16) & 0xff;
        std::uint32_t g = (word >> 8) & 0xff;
        std::uint32_t b = word & 0xff;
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

// What the object model knows of every page that the rasteriser does not say.
struct PageFacts {
    std::vector<int> rotations;  // the turn of every page as displayed
    std::vector<bool> slowForCairo;  // pages with a shading the Cairo backend takes too long over
};

// Poppler applies the turn of a page but does not tell it; the object model reads it (inherited
// values included). A document only the rasteriser can repair reads as unturned and without slow
// shadings; one refused as hostile is refused.
PageFacts pageFactsOf(QPDF& qpdf) {
    PageFacts facts;
    try {
        SlowShadingScan shadings;
        for (auto& page : QPDFPageDocumentHelper(qpdf).getAllPages()) {
            auto rotate = page.getAttribute("/Rotate", false);
            const long turn = rotate.isNumber() ? std::lround(rotate.getNumericValue()) : 0;
            const int normalised = static_cast<int>(((turn % 360) + 360) % 360);
            facts.rotations.push_back(normalised % 90 == 0 ? normalised : 0);
            facts.slowForCairo.push_back(shadings.pageHasOne(page.getObjectHandle()));
        }
    } catch (const std::exception&) {
        facts = {};
    }
    return facts;
}

PageFacts pageFacts(const std::uint8_t* data, std::size_t size) {
    const auto qpdf = parseRefusingHostileStructure({data, size});
    return qpdf ? pageFactsOf(*qpdf) : PageFacts{};
}

// Poppler cannot abort a page, but it draws every operation through Cairo. An observer
// surface in front of the raster checks the token after each operation; once it is set, it
// finishes the raster's surface, after which Cairo treats every further operation as nothing
// to do. The rest of the page then costs only Poppler's walk through its content.
class CancellableTarget {
public:
    CancellableTarget(cairo_surface_t* target, const CancelToken& cancel)
        : cancel_(cancel), observer_(cairo_surface_create_observer(target, CAIRO_SURFACE_OBSERVER_NORMAL)) {
        for (auto add : {cairo_surface_observer_add_paint_callback, cairo_surface_observer_add_mask_callback,
                         cairo_surface_observer_add_fill_callback, cairo_surface_observer_add_stroke_callback,
                         cairo_surface_observer_add_glyphs_callback}) {
            add(observer_.get(), &CancellableTarget::stopIfCancelled, this);
        }
    }

    CancellableTarget(const CancellableTarget&) = delete;
    CancellableTarget& operator=(const CancellableTarget&) = delete;

    cairo_surface_t* surface() const { return observer_.get(); }

private:
    static void stopIfCancelled(cairo_surface_t*, cairo_surface_t* target, void* self) {
        if (static_cast<CancellableTarget*>(self)->cancel_.cancelled()) cairo_surface_finish(target);
    }

    const CancelToken& cancel_;
    std::unique_ptr<cairo_surface_t, CairoSurfaceDestroy> observer_;
};

// Draws the page (content plus the appearances of visible annotations) into `target` through
// `pageToPixels`. Ends with a cancellation error, and a target to be discarded, once `cancel`
// is set, also while the page is being drawn. Returns false, the target to be discarded, when
// Cairo could not draw the page.
bool drawPage(PopplerPage* page, cairo_surface_t* target, const cairo_matrix_t& pageToPixels,
              const CancelToken& cancel) {
    {
        // The observer's bookkeeping costs about 0.1 ms a page; small rasters draw in a few
        // milliseconds and are only checked before and after.
        const bool large = static_cast<long>(cairo_image_surface_get_width(target)) *
                               cairo_image_surface_get_height(target) >=
                           kCancellableDrawPixels;
        std::optional<CancellableTarget> cancellable;
        if (large) cancellable.emplace(target, cancel);
        std::unique_ptr<cairo_t, CairoDestroy> cr(cairo_create(large ? cancellable->surface() : target));
        cairo_set_matrix(cr.get(), &pageToPixels);
        poppler_page_render(page, cr.get());
        cancel.throwIfCancelled();
        if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return false;
    }
    cairo_surface_flush(target);
    return true;
}

}  // namespace

void refuseOverPixelBudget(int width, int height) {
    if (static_cast<long long>(width) * height > kMaxRasterPixels) {
        throw EngineError("The page is too large to render at this scale (" + std::to_string(width) + " x " +
                          std::to_string(height) + " pixels; the limit is 100 million)");
    }
}

PixelRect viewportPixels(const ViewportSize& atScaleOne, double scale) {
    return {0, 0, wholePixels(atScaleOne.width * scale), wholePixels(atScaleOne.height * scale)};
}

ScaleRule fixedScale(double scale) {
    return [scale](const ViewportSize&) { return scale; };
}

ScaleRule withinPixelBudget(double scale) {
    return [scale](const ViewportSize& atScaleOne) {
        const double pixelsAtScaleOne = atScaleOne.width * atScaleOne.height;
        if (!(pixelsAtScaleOne > 0)) return scale;
        // Slightly under the exact root, so that rounding never lands one pixel over.
        return std::min(scale, std::sqrt(kMaxRasterPixels / pixelsAtScaleOne) * 0.999);
    };
}

ScaleRule fitToWidth(int width) {
    return [width](const ViewportSize& atScaleOne) { return width / atScaleOne.width; };
}

struct PdfProxy::Impl {
    GBytesPtr data;  // the file, shared with proxies opened from this one
    GObjectPtr<PopplerDocument> document;  // used only on the worker thread
    int pageCount = 0;
    std::shared_ptr<const PageFacts> facts;  // shared with proxies opened from this one
    DrawingBackend backend = DrawingBackend::cairo;
    std::unique_ptr<PixelRenderer> pixels;  // opened when a page needs it, on the worker thread
    SerialWorker worker;  // declared last: stops before the document goes away

    // Runs `work` on the worker thread; the future carries its result or error.
    template <typename Work>
    auto submit(Work work) -> std::future<decltype(work())> {
        using Result = decltype(work());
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
        if (pageNumber < 1 || pageNumber > pageCount) {
            throw EngineError("Invalid page number: " + std::to_string(pageNumber) +
                              ". Document has " + std::to_string(pageCount) + " pages.");
        }
        GObjectPtr<PopplerPage> page(poppler_document_get_page(document.get(), pageNumber - 1));
        if (!page) throw EngineError("Page " + std::to_string(pageNumber) + " could not be read");
        return page;
    }

    ViewportSize sizeOf(PopplerPage* page) const {
        ViewportSize size;
        poppler_page_get_size(page, &size.width, &size.height);  // rotation applied
        const auto index = static_cast<std::size_t>(poppler_page_get_index(page));
        if (index < facts->rotations.size()) size.rotation = facts->rotations[index];

        return size;
    }

    Raster render(int pageNumber, const ScaleRule& rule, const CancelToken& cancel) {
        cancel.throwIfCancelled();
        const auto popplerPage = page(pageNumber);
        const ViewportSize atScaleOne = sizeOf(popplerPage.get());
        const double scale = rule(atScaleOne);
        if (!std::isfinite(scale) || scale <= 0) throw EngineError("Invalid render scale");
        return draw(popplerPage.get(), scale, viewportPixels(atScaleOne, scale), cancel);
    }

    Raster renderRegion(int pageNumber, double scale, const PixelRect& region, const CancelToken& cancel) {
        cancel.throwIfCancelled();
        const auto popplerPage = page(pageNumber);
        if (!std::isfinite(scale) || scale <= 0) throw EngineError("Invalid render scale");
        return draw(popplerPage.get(), scale, region, cancel);
    }

    // The page at `scale`, shifted so that `region` lands on a raster of its own size.
    Raster draw(PopplerPage* popplerPage, double scale, const PixelRect& region, const CancelToken& cancel) {
        const int width = region.width;
        const int height = region.height;
        refuseOverPixelBudget(width, height);
        if (width < 1 || height < 1 || width > kMaxRasterSide || height > kMaxRasterSide) {
            throw EngineError("Failed to get canvas 2D context");
        }

        // All bytes 255 is opaque white in Cairo's premultiplied ARGB too, so
        // the raster starts out as the white page background.
        Raster raster(width, height, 255);
        const int index = poppler_page_get_index(popplerPage);
        const bool slow = static_cast<std::size_t>(index) < facts->slowForCairo.size() &&
                          facts->slowForCairo[static_cast<std::size_t>(index)];
        bool drawn = false;
        if (slow || backend == DrawingBackend::pixels) {
            // A page the pixel backend fails on is still drawn by Cairo, unless Cairo is the one
            // that would take minutes over it.
            drawn = drawWithPixels(index, scale, region, raster, cancel) ||
                    (!slow && drawWithCairo(popplerPage, scale, region, clear(raster), cancel));
        } else {
            drawn = drawWithCairo(popplerPage, scale, region, raster, cancel) ||
                    drawWithPixels(index, scale, region, clear(raster), cancel);
        }
        if (!drawn) throw EngineError(kUndrawablePageReason);
        cairoToRgba(raster);
        return raster;
    }

    // The raster white again after a backend failed on it.
    static Raster& clear(Raster& raster) {
        std::fill(raster.pixels.begin(), raster.pixels.end(), std::uint8_t{255});
        return raster;
    }

    bool drawWithPixels(int index, double scale, const PixelRect& region, Raster& raster, const CancelToken& cancel) {
        if (!pixels) pixels = std::make_unique<PixelRenderer>(data.get());
        const bool drawn = pixels->draw(index, scale, region.left, region.top, raster, cancel);
        cancel.throwIfCancelled();
        return drawn;
    }

    static bool drawWithCairo(PopplerPage* popplerPage, double scale, const PixelRect& region, Raster& raster,
                              const CancelToken& cancel) {
        std::unique_ptr<cairo_surface_t, CairoSurfaceDestroy> surface(
            cairo_image_surface_create_for_data(raster.pixels.data(), CAIRO_FORMAT_ARGB32, raster.width,
                                                raster.height, static_cast<int>(raster.stride())));
        if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
            throw EngineError("Failed to get canvas 2D context");
        }
        cairo_matrix_t pageToPixels;
        cairo_matrix_init_translate(&pageToPixels, -region.left, -region.top);
        cairo_matrix_scale(&pageToPixels, scale, scale);
        return drawPage(popplerPage, surface.get(), pageToPixels, cancel);
    }
};

PdfProxy::PdfProxy(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

PdfProxy::~PdfProxy() = default;

std::shared_ptr<PdfProxy> PdfProxy::open(std::vector<std::uint8_t> bytes, DrawingBackend backend,
                                          QPDF* checkedPages) {
    refuseNonPdf(bytes);
    GBytesPtr data(bytesTakingOver(std::move(bytes)));
    GObjectPtr<PopplerDocument> document = openPopplerDocument(data.get());
    auto impl = std::make_unique<Impl>();
    impl->pageCount = poppler_document_get_n_pages(document.get());
    gsize size = 0;
    const auto* raw = static_cast<const std::uint8_t*>(g_bytes_get_data(data.get(), &size));
    impl->facts = std::make_shared<const PageFacts>(checkedPages ? pageFactsOf(*checkedPages) : pageFacts(raw, size));
    impl->document = std::move(document);
    impl->data = std::move(data);
    impl->backend = backend;
    return std::shared_ptr<PdfProxy>(new PdfProxy(std::move(impl)));
}

std::shared_ptr<PdfProxy> PdfProxy::open(std::vector<std::uint8_t> bytes, DrawingBackend backend) {
    return open(std::move(bytes), backend, nullptr);
}

std::shared_ptr<PdfProxy> PdfProxy::openChecked(std::vector<std::uint8_t> bytes, QPDF& pages) {
    return open(std::move(bytes), DrawingBackend::cairo, &pages);
}

std::shared_ptr<PdfProxy> PdfProxy::openAnother() const {
    auto impl = std::make_unique<Impl>();
    impl->data.reset(g_bytes_ref(impl_->data.get()));
    impl->document = openPopplerDocument(impl->data.get());
    impl->pageCount = impl_->pageCount;
    impl->facts = impl_->facts;
    impl->backend = impl_->backend;
    return std::shared_ptr<PdfProxy>(new PdfProxy(std::move(impl)));
}

int PdfProxy::pageCount() const { return impl_->pageCount; }

ViewportSize PdfProxy::viewportSize(int pageNumber) const {
    Impl& impl = *impl_;
    return impl.submit([&impl, pageNumber] { return impl.sizeOf(impl.page(pageNumber).get()); }).get();
}

std::vector<ViewportSize> PdfProxy::viewportSizes() const {
    Impl& impl = *impl_;
    return impl
        .submit([&impl] {
            std::vector<ViewportSize> sizes;
            sizes.reserve(static_cast<std::size_t>(impl.pageCount));
            for (int page = 1; page <= impl.pageCount; ++page) sizes.push_back(impl.sizeOf(impl.page(page).get()));
            return sizes;
        })
        .get();
}

std::future<Raster> PdfProxy::renderAsync(int pageNumber, ScaleRule rule, CancelToken cancel) {
    Impl& impl = *impl_;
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
