#pragma once

#include <cstdint>
#include <vector>

#include "vellora/engine/core/raster.hpp"

// The one-channel pictures recognition reads, and the turns that make them upright and level.
namespace vellora::engine {

struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // row by row from the top-left pixel, 255 white
};

GreyImage greyOf(const Raster& raster);

// The picture at half its size each way, each pixel the mean of four (an odd last row or column
// dropped).
GreyImage halved(const GreyImage& image);

// The picture turned clockwise by 0, 90, 180 or 270 degrees (a 90 turn swaps width and height).
GreyImage turnedClockwise(const GreyImage& image, int degrees);

// The picture turned clockwise as seen by `degrees` about its centre, same size, white where
// the turn uncovers it; turning a tilted page by the skew detector's correction angle levels
// its lines.
GreyImage levelled(const GreyImage& image, double degrees);

// Where a point of a picture levelled by `degrees` lies in the picture before levelling.
struct PixelPoint {
    double x = 0;
    double y = 0;
};
PixelPoint beforeLevelling(PixelPoint point, int width, int height, double degrees);

}  // namespace vellora::engine
