#pragma once

#include "page_frame.hpp"
#include "vellora/engine/core/cancel.hpp"
#include "vellora/engine/effects/effects.hpp"
#include "vellora/engine/core/raster.hpp"

namespace vellora::engine {

// The effect's settings with lengths turned into pixels at the scale, and
// the defaults of fields the area does not carry.
EffectParams effectParamsFor(const EffectArea& area, double scale);

// The area's pixels rendered alone from the page at the scale and processed
// by its effect; a cutout is a plain box of its fill colour and needs no render.
Raster processedArea(PdfProxy& proxy, int pageNumber, const EffectArea& area, const PixelRect& pixels, double scale,
                     const CancelToken& cancel);

// The processed area over white (a cutout: its box), with its frame if asked: the opaque picture
// a save puts on the page, and so also what the preview shows there (a blur
// fades into white at its edges, never into the readable page beneath).
Raster composedArea(PdfProxy& proxy, int pageNumber, const EffectArea& area, const PixelRect& pixels, double scale,
                    const CancelToken& cancel);

// Draws `source` over `target` with its top-left corner at (left, top),
// blending by the source's alpha; what falls outside the target is dropped.
void drawOver(Raster& target, const Raster& source, int left, int top);

}  // namespace vellora::engine
