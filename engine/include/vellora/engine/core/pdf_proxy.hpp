#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <vector>

#include "vellora/engine/core/cancel.hpp"
#include "vellora/engine/core/raster.hpp"

class QPDF;

namespace vellora::engine {

// Page size at scale 1 in the rasteriser's view: crop box with the page's
// rotation applied (a page rotated by 90 or 270 has width and height swapped).
struct ViewportSize {
    double width = 0;
    double height = 0;
    int rotation = 0;  // the page's turn already applied above: 0, 90, 180 or 270
};

// A rectangle of raster pixels, measured from the top-left corner of a page's
// viewport at some scale.
struct PixelRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The raster a render of a viewport at `scale` makes: its size cut down to
// whole pixels.
PixelRect viewportPixels(const ViewportSize& atScaleOne, double scale);

// Chooses the render scale (pixels per point) from the page's scale-1 viewport.
using ScaleRule = std::function<double(const ViewportSize& atScaleOne)>;

ScaleRule fixedScale(double scale);
// The most pixels one raster may have (400 MB as RGBA). A page that would need more at the scale
// asked for (a 5,000-point page at scale 6 needs 900 million) fails with a clear message rather
// than taking the machine's memory.
constexpr long long kMaxRasterPixels = 100'000'000;
// `scale`, or for a page too large for it, the largest scale within kMaxRasterPixels: for
// renders whose page size is kept whatever their resolution (flattening).
ScaleRule withinPixelBudget(double scale);
// Scale so that the raster is `width` pixels wide; no clamping.
ScaleRule fitToWidth(int width);

// Which of the rasteriser's backends draws a proxy's pages.
enum class DrawingBackend {
    // Cairo, and the pixel backend for the pages Cairo cannot draw. Its faces of the fonts the
    // system provides (those a document names without embedding them) are one per process,
    // shared by every document, and Cairo 1.16 is not safe with one font drawn by several
    // threads at once: such renders abort now and then on an assertion inside it.
    cairo,
    // The pixel backend, with fonts of its own per rasteriser document: for renders spread over
    // several proxies of one document, which draw the same fonts on several threads at once.
    pixels,
};

// A document opened read-only in the rasteriser (Poppler, drawing through Cairo or its pixel
// backend).
//
// Each proxy owns one worker thread that does all its Poppler work in order,
// since a Poppler document must not be used by two threads at once; separate
// proxies render in parallel. Every public method may be called from any
// thread. Destroying the proxy ends its worker; renders still waiting in its
// queue end with a cancellation error.
class PdfProxy {
public:
    // Takes over the buffer and parses it on the calling thread (nothing else
    // can touch the document yet). Fails with the reason loading gives, in the same words
    // ("the file is not a PDF", ...), without the "Failed to load PDF: " in front.
    static std::shared_ptr<PdfProxy> open(std::vector<std::uint8_t> bytes,
                                          DrawingBackend backend = DrawingBackend::cairo);
    // As open(), for bytes whose pages `pages` already holds, checked as loading checks them (a
    // loaded Document's object model, page for page): what the object model tells of each page
    // is read from it instead of parsing and checking the bytes again. The caller keeps `pages`
    // from other threads during the call.
    static std::shared_ptr<PdfProxy> openChecked(std::vector<std::uint8_t> bytes, QPDF& pages);
    // Another rasteriser document on the same bytes, to render on another thread with the same
    // backend: the bytes are shared, and what open() read and checked with the object model is
    // not read again.
    std::shared_ptr<PdfProxy> openAnother() const;

    PdfProxy(const PdfProxy&) = delete;
    PdfProxy& operator=(const PdfProxy&) = delete;
    ~PdfProxy();

    int pageCount() const;

    ViewportSize viewportSize(int pageNumber) const;
    // Every page's viewport at scale 1, in page order (one trip to the worker).
    std::vector<ViewportSize> viewportSizes() const;

    // Renders the page at the scale chosen by `rule`: opaque white first, then
    // the page content and its annotations' appearances. The raster is the
    // viewport size cut down to whole pixels. A page outside the document fails
    // with the rasteriser's message. A cancelled token ends the render with a
    // cancellation error and no raster: a queued render never starts, and a page
    // being drawn stops after the drawing operation in progress.
    std::future<Raster> renderAsync(int pageNumber, ScaleRule rule, CancelToken cancel = {});
    Raster render(int pageNumber, ScaleRule rule, CancelToken cancel = {});

    // Renders only `region` of the page's viewport at `scale`: a raster of the
    // region's size holding the page translated by (-left, -top), so a small
    // area at a high scale never costs a whole-page raster. Parts of the region
    // outside the page stay opaque white. Failures and cancellation as render().
    Raster renderRegion(int pageNumber, double scale, PixelRect region, CancelToken cancel = {});

    struct Impl;

private:
    explicit PdfProxy(std::unique_ptr<Impl> impl);
    static std::shared_ptr<PdfProxy> open(std::vector<std::uint8_t> bytes, DrawingBackend backend,
                                          QPDF* checkedPages);
    std::unique_ptr<Impl> impl_;
};

}  // namespace vellora::engine
