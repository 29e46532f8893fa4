#pragma once

#include <array>

#include "vellora/engine/pipeline/effect_area.hpp"
#include "vellora/engine/core/pdf_proxy.hpp"

namespace vellora::engine {

// The frame area records are given in: a page's visible box, unrotated, and
// the turn the page is displayed with.
struct PageFrame {
    double left = 0;    // the box's corner in the page's default user space
    double bottom = 0;
    double width = 0;   // unrotated, points
    double height = 0;
    int rotation = 0;   // clockwise: 0, 90, 180 or 270
};

// The frame of a page as the rasteriser displays it (the box's corner unknown: 0, 0).
PageFrame frameOfViewport(const ViewportSize& atScaleOne);

// A rectangle on the page as displayed (rotation applied), in points from its
// top-left corner, y downwards: what a render shows.
struct DisplayedRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

DisplayedRect displayedRect(const PageFrame& frame, const EffectArea& area);

// The raster pixels of a displayed rectangle at a scale: corner rounded down,
// size rounded up.
PixelRect pixelRect(const DisplayedRect& rect, double scale);

// The area (only its place and size) that shows as `rect` on the page as displayed.
EffectArea areaOfDisplayed(const PageFrame& frame, const DisplayedRect& rect);

// The operands of a `cm` that draws an image's unit square over the area in
// the page's user space, turned so that the image shows upright on the page
// as displayed, exactly as it was cut from the render.
std::array<double, 6> imagePlacement(const PageFrame& frame, const EffectArea& area);

// A whole-page area made concrete: the whole visible box, without border.
EffectArea coveringWholePage(EffectArea area, const PageFrame& frame);

}  // namespace vellora::engine
