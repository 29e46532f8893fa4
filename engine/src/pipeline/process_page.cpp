/*
 * Renders one page's effect areas into a transparent, page-sized overlay and returns it as a PNG.
 * Each area listed for the page is made concrete, turned into pixels, composed as an opaque
 * picture and drawn at its place. Cancellation is checked once before any work and again before
 * each area. Any failure after the token is cancelled surfaces as the single cancellation error.
 */
#include "area_raster.hpp"
#include "core/pixel_budget.hpp"
#include "vellora/engine/core/error.hpp"
#include "vellora/engine/effects/effects.hpp"
#include "vellora/engine/pipeline/rect_effect_service.hpp"
#include "vellora/engine/core/png.hpp"

namespace vellora::engine {

namespace {

constexpr const char* kCancelled = "Processing cancelled";

void checkCancelled(const CancelToken& cancel) {
    if (cancel.cancelled()) throw EngineError(kCancelled);
}

}  // namespace

OverlayImage processPage(PdfProxy& proxy, int pageNumber, const std::vector<EffectArea>& areas,
                         const ProcessPageOptions& options) {
    const CancelToken& cancel = options.cancel;
    checkCancelled(cancel);
    try {
        const ViewportSize size = proxy.viewportSize(pageNumber);
        const PageFrame frame = frameOfViewport(size);
        const PixelRect whole = viewportPixels(size, options.scale);
        // The page size is refused before the overlay is allocated, so an oversized page fails in
        // words rather than in memory.
        refuseOverPixelBudget(whole.width, whole.height);
        Raster overlay(whole.width, whole.height, 0);  // transparent
        for (const auto& listed : areas) {
            // pageNumber is 1-based and area pages are 0-based: page 1 takes the areas with page
            // 0.
            if (listed.page != pageNumber - 1) continue;
            checkCancelled(cancel);
            const EffectArea area = listed.fullPage ? coveringWholePage(listed, frame) : listed;
            const PixelRect pixels = pixelRect(displayedRect(frame, area), options.scale);
            // An area that covers no whole pixel at this scale, such as one of zero width, is
            // skipped.
            if (pixels.width < 1 || pixels.height < 1) continue;
            Raster picture = composedArea(proxy, pageNumber, area, pixels, options.scale, cancel);
            drawOver(overlay, picture, pixels.left, pixels.top);
            // The picture's pixels are freed as soon as they are drawn, before the next area is
            // composed.
            picture.release();
        }
        OverlayImage image{overlay.width, overlay.height, encodePng(overlay, PngSpeed::Fast)};
        if (image.png.empty()) throw EngineError("Failed to convert canvas to blob");
        return image;
    } catch (const std::exception& error) {
        // An exception that is a cancellation, or that was thrown after the token was cancelled,
        // becomes the one cancellation message; every other exception is rethrown unchanged.
        if (isCancellation(error) || cancel.cancelled()) throw EngineError(kCancelled);
        throw;
    }
}

}  // namespace vellora::engine
