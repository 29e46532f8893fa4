#pragma once

#include <string>

#include "vellora/engine/core/raster.hpp"

// The effects computed on the processor, each in place on a whole raster.
// Large rasters are split into bands of rows processed on every core.
namespace vellora::engine {

// Gaussian blur of standard deviation `deviation` pixels; pixels outside the
// raster count as transparent, so edges fade towards transparency. Takes the
// same time whatever the deviation. No change for deviation <= 0.
void gaussianBlur(Raster& raster, double deviation);

// Blocks of floor(blockSize) pixels (at least 1), each one the colour of a
// single sample of the original (nearest-neighbour down and back up).
void pixelate(Raster& raster, double blockSize);

// Lightens ink: each colour channel c becomes 255 - (255 - c)(1 - factor).
void reduceInk(Raster& raster, double factor);

// Turns content darker than the threshold (balance x 255) into dark outlines
// whose interiors are printed at grey level `factor`; with `retainColors`
// each channel is thresholded on its own, so coloured content keeps its hue.
void outlineInk(Raster& raster, double factor, double balance, bool retainColors);

// Black sans-serif text of `fontSize` pixels, lines split on '\n', each
// centred horizontally, the block of lines 1.2 x fontSize apart centred
// vertically. With `clearBackground` the raster is made white first.
void drawCentredText(Raster& raster, const std::string& text, double fontSize, bool clearBackground);

}  // namespace vellora::engine
