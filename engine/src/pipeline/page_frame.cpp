#include "page_frame.hpp"

#include <algorithm>
#include <cmath>

namespace vellora::engine {

namespace {

struct Point {
    double x = 0;
    double y = 0;
};

// Unrotated page point (y up, from the box's corner) to the displayed page
// (y down, from its top-left corner). A page turned 90 degrees clockwise shows
// its unrotated bottom-left corner at the top left.
Point toDisplay(const PageFrame& frame, Point p) {
    const double w = frame.width;
    const double h = frame.height;
    switch (frame.rotation) {
        case 90: return {p.y, p.x};
        case 180: return {w - p.x, p.y};
        case 270: return {h - p.y, w - p.x};
        default: return {p.x, h - p.y};
    }
}

Point fromDisplay(const PageFrame& frame, Point d) {
    const double w = frame.width;
    const double h = frame.height;
    switch (frame.rotation) {
        case 90: return {d.y, d.x};
        case 180: return {w - d.x, d.y};
        case 270: return {w - d.y, h - d.x};
        default: return {d.x, h - d.y};
    }
}

bool isQuarterTurn(int rotation) { return rotation == 90 || rotation == 270; }

// A pixel position or size held within a range whose sums still fit an int: an area of 1e100
// points, shrunk to the pixel budget by the product of its sides, can still be billions of
// pixels long on one side, and then reaches the raster limits, which refuse it in words.
int pixelCoordinate(double pixels) {
    constexpr double kLimit = 1 << 29;
    if (std::isnan(pixels)) return 0;
    return static_cast<int>(std::clamp(pixels, -kLimit, kLimit));
}

}  // namespace

PageFrame frameOfViewport(const ViewportSize& atScaleOne) {
    const bool turned = isQuarterTurn(atScaleOne.rotation);
    return PageFrame{0, 0, turned ? atScaleOne.height : atScaleOne.width,
                     turned ? atScaleOne.width : atScaleOne.height, atScaleOne.rotation};
}

DisplayedRect displayedRect(const PageFrame& frame, const EffectArea& area) {
    const Point a = toDisplay(frame, {area.x, area.y});
    const Point b = toDisplay(frame, {area.x + area.width, area.y + area.height});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

PixelRect pixelRect(const DisplayedRect& rect, double scale) {
    return {pixelCoordinate(std::floor(rect.left * scale)), pixelCoordinate(std::floor(rect.top * scale)),
            pixelCoordinate(std::ceil(rect.width * scale)), pixelCoordinate(std::ceil(rect.height * scale))};
}

EffectArea areaOfDisplayed(const PageFrame& frame, const DisplayedRect& rect) {
    const Point a = fromDisplay(frame, {rect.left, rect.top});
    const Point b = fromDisplay(frame, {rect.left + rect.width, rect.top + rect.height});
    EffectArea area;
    area.x = std::min(a.x, b.x);
    area.y = std::min(a.y, b.y);
    area.width = std::abs(b.x - a.x);
    area.height = std::abs(b.y - a.y);
    return area;
}

std::array<double, 6> imagePlacement(const PageFrame& frame, const EffectArea& area) {
    const DisplayedRect d = displayedRect(frame, area);
    // The image's first row is its top: unit (0, 0) is the displayed bottom-left corner.
    const Point origin = fromDisplay(frame, {d.left, d.top + d.height});
    const Point right = fromDisplay(frame, {d.left + d.width, d.top + d.height});
    const Point up = fromDisplay(frame, {d.left, d.top});
    return {right.x - origin.x, right.y - origin.y, up.x - origin.x, up.y - origin.y,
            origin.x + frame.left, origin.y + frame.bottom};
}

EffectArea coveringWholePage(EffectArea area, const PageFrame& frame) {
    area.x = 0;
    area.y = 0;
    area.width = frame.width;
    area.height = frame.height;
    area.showBorder = false;
    return area;
}

}  // namespace vellora::engine
