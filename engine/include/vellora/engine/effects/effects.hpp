#pragma once

#include <string>

#include "vellora/engine/core/raster.hpp"

namespace vellora::engine {

// What to do to one area. Lengths are already in raster pixels.
struct EffectParams {
    std::string method{};  // "blur" | "pixelate" | "cutout" | "inner-outline" | "add-text"
    double radius = 0;   // blur deviation / pixelate block size, pixels
    double factor = 0.9;   // inner-outline k: grey level of shape interiors (1 = white)
    double balance = 0.5;  // inner-outline threshold, 0..1 of full intensity
    bool drawOutline = true;
    bool retainColors = false;
    std::string text{};  // add-text, lines split on '\n'
    double fontSize = 12;  // add-text, pixels
    bool clearBackground = false;
};

// Applies the effect to the area raster in place ("cutout" and unknown
// methods leave it unchanged). Uses the shared effect processor, so a GPU
// session is used when one exists and the CPU path otherwise.
void applyEffect(Raster& area, const EffectParams& params);

// The optional frame of an area: a 2-pixel stroke of rgba(0, 0, 0, 0.5)
// centred on the edge of the rectangle, composited over `target` and clipped
// to it. Stroked on the area image itself (0, 0, width, height) only the
// inner pixel of the stroke remains; on a page overlay it shows at full width.
void strokeEffectBorder(Raster& target, int left, int top, int width, int height);

}  // namespace vellora::engine
