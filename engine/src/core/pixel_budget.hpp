#pragma once

// Refuses a raster of more than kMaxRasterPixels (see pdf_proxy.hpp) before it is allocated,
// with the message every render gives: "The page is too large to render at this scale (W x H
// pixels; the limit is 100 million)". Whatever allocates a raster of a page's size (renders,
// preview overlays) checks it.
namespace vellora::engine {

void refuseOverPixelBudget(int width, int height);

}  // namespace vellora::engine
