/*
 * Produces the picture for one effect area of a page. A cutout becomes a solid box. Any other
 * method renders the area's pixel rectangle from a PdfProxy, then runs applyEffect with its
 * parameters converted to that render's scale. composedArea first checks the pixel budget, then
 * lays the result over opaque white and can stroke a border. drawOver does the straight-alpha
 * compositing used for that.
 */
#include "area_raster.hpp"
#include "core/pixel_budget.hpp"

#include <algorithm>

namespace vellora::engine {

namespace {

constexpr double kDefaultFactor = 0.9;
constexpr double kDefaultBalance = 0.5;
constexpr double kDefaultFontSize = 12;

// A cutout's box in its colour, opaque.
Raster cutoutBox(const EffectArea& area, int width, int height) {
    // All bytes at 255 give opaque white; black clears the colour bytes but keeps alpha at 255.
    Raster box(width, height, 255);
    if (area.fill == CutoutFill::Black) {
        for (std::size_t i = 0; i < box.pixels.size(); i += 4) box.pixels[i] = box.pixels[i + 1] = box.pixels[i + 2] = 0;
    }
    return box;
}

}  // namespace

EffectParams effectParamsFor(const EffectArea& area, double scale) {
    EffectParams params;
    params.method = area.method;
    // Lengths are in page units and become pixels here: a radius of 4 at scale 2 becomes 8.
    params.radius = area.radius * scale;
    params.factor = area.factor.value_or(kDefaultFactor);
    params.balance = area.balance.value_or(kDefaultBalance);
    params.drawOutline = area.drawOutline.value_or(true);
    params.retainColors = area.retainColors.value_or(false);
    params.text = area.text.value_or("");
    // A size of 0 would write nothing; it means the default as much as a missing one.
    const double fontSize = area.fontSize.value_or(0);
    params.fontSize = (fontSize > 0 ? fontSize : kDefaultFontSize) * scale;
    params.clearBackground = area.clearBackground.value_or(false);
    return params;
}

Raster processedArea(PdfProxy& proxy, int pageNumber, const EffectArea& area, const PixelRect& pixels, double scale,
                     const CancelToken& cancel) {
    if (area.method == "cutout") return cutoutBox(area, pixels.width, pixels.height);
    Raster raster = proxy.renderRegion(pageNumber, scale, pixels, cancel);
    applyEffect(raster, effectParamsFor(area, scale));
    return raster;
}

Raster composedArea(PdfProxy& proxy, int pageNumber, const EffectArea& area, const PixelRect& pixels, double scale,
                    const CancelToken& cancel) {
    // Refused before any raster for the area is allocated.
    refuseOverPixelBudget(pixels.width, pixels.height);
    Raster picture = area.method == "cutout" ? cutoutBox(area, pixels.width, pixels.height)
                                             : Raster(pixels.width, pixels.height, 255);
    // Effect output may be partly transparent; drawing it over opaque white makes the final
    // picture fully opaque.
    if (area.method != "cutout") drawOver(picture, processedArea(proxy, pageNumber, area, pixels, scale, cancel), 0, 0);
    if (area.showBorder) strokeEffectBorder(picture, 0, 0, pixels.width, pixels.height);
    return picture;
}

void drawOver(Raster& target, const Raster& source, int left, int top) {
    // Clipped to the overlap, so no pixel outside either raster is touched. A left of -3 skips
    // source columns 0 to 2.
    const int fromX = std::max(0, -left);
    const int fromY = std::max(0, -top);
    const int toX = std::min(source.width, target.width - left);
    const int toY = std::min(source.height, target.height - top);
    for (int y = fromY; y < toY; ++y) {
        const std::uint8_t* s = source.row(y);
        std::uint8_t* t = target.row(y + top);
        for (int x = fromX; x < toX; ++x) {
            const std::uint8_t* sp = s + x * 4;
            std::uint8_t* tp = t + (x + left) * 4;
            const unsigned sa = sp[3];
            if (sa == 255) {
                std::copy_n(sp, 4, tp);
                continue;
            }
            if (sa == 0) continue;
            // Straight alpha: out = (s * sa + t * ta * (1 - sa)) / outA.
            const unsigned ta = tp[3] * (255 - sa) / 255;
            const unsigned outA = sa + ta;
            // Adding outA / 2 rounds to nearest; outA is at least sa, which is not 0 here, so the
            // division is sound.
            for (int c = 0; c < 3; ++c) tp[c] = static_cast<std::uint8_t>((sp[c] * sa + tp[c] * ta + outA / 2) / outA);
            tp[3] = static_cast<std::uint8_t>(outA);
        }
    }
}

}  // namespace vellora::engine
