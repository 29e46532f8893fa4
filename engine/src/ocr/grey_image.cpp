/*
 * Pixel operations on one-byte grey pictures stored row by row: conversion from an RGBA raster by
 * luma weights, a two-by-two box shrink, quarter turns by index remapping, and a levelling by any
 * angle that maps each output pixel back through beforeLevelling and samples it bilinearly.
 * Integer averages round to nearest.
 */
#include "ocr/grey_image.hpp"

#include <cmath>
#include <numbers>

namespace vellora::engine {

GreyImage greyOf(const Raster& raster) {
    GreyImage grey{raster.width, raster.height, std::vector<std::uint8_t>(static_cast<std::size_t>(raster.width) * raster.height)};
    for (std::size_t pixel = 0; pixel < grey.pixels.size(); ++pixel) {
        // The raster is read as four bytes per pixel, so its pixels must hold at least 4 × width ×
        // height bytes.
        const std::uint8_t* rgba = raster.pixels.data() + pixel * 4;
        // The weights sum to 1000 and the added 500 rounds: pure red 255 gives (76245 + 500) /
        // 1000 = 76.
        grey.pixels[pixel] = static_cast<std::uint8_t>((rgba[0] * 299 + rgba[1] * 587 + rgba[2] * 114 + 500) / 1000);
    }
    return grey;
}

GreyImage halved(const GreyImage& image) {
    GreyImage half{image.width / 2, image.height / 2, {}};
    half.pixels.resize(static_cast<std::size_t>(half.width) * half.height);
    for (int y = 0; y < half.height; ++y) {
        // Output row y averages source rows 2y and 2y + 1; an odd last row or column is never read
        // because the halved sizes round down.
        const std::uint8_t* top = image.pixels.data() + static_cast<std::size_t>(2 * y) * image.width;
        const std::uint8_t* bottom = top + image.width;
        for (int x = 0; x < half.width; ++x) {
            const int sum = top[2 * x] + top[2 * x + 1] + bottom[2 * x] + bottom[2 * x + 1];
            // The +2 rounds the mean of four, so a sum of 10 gives 3.
            half.pixels[static_cast<std::size_t>(y) * half.width + x] = static_cast<std::uint8_t>((sum + 2) / 4);
        }
    }
    return half;
}

GreyImage turnedClockwise(const GreyImage& image, int degrees) {
    // A negative angle wraps round: -90 becomes 270.
    const int turn = ((degrees % 360) + 360) % 360;
    if (turn == 0) return image;
    const bool swaps = turn == 90 || turn == 270;
    GreyImage turned{swaps ? image.height : image.width, swaps ? image.width : image.height, {}};
    turned.pixels.resize(image.pixels.size());
    const int w = image.width;
    const int h = image.height;
    for (int y = 0; y < turned.height; ++y) {
        for (int x = 0; x < turned.width; ++x) {
            int sourceX = 0, sourceY = 0;
            if (turn == 90) {
                // For a 3-wide, 2-high source, output (0, 0) reads source (0, 1): the bottom-left
                // pixel moves to the top-left, as a clockwise quarter turn needs.
                sourceX = y;
                sourceY = h - 1 - x;
            } else if (turn == 180) {
                sourceX = w - 1 - x;
                sourceY = h - 1 - y;
            } else {
                // The remaining case is the 270 turn: output (0, 0) reads source (w - 1, 0), the
                // top-right pixel.
                sourceX = w - 1 - y;
                sourceY = x;
            }
            turned.pixels[static_cast<std::size_t>(y) * turned.width + x] =
                image.pixels[static_cast<std::size_t>(sourceY) * w + sourceX];
        }
    }
    return turned;
}

PixelPoint beforeLevelling(PixelPoint point, int width, int height, double degrees) {
    // Rows run downwards, so the plain rotation matrix turns clockwise as seen; its inverse
    // takes a levelled point back.
    const double radians = degrees * std::numbers::pi / 180;
    const double cosine = std::cos(radians);
    const double sine = std::sin(radians);
    const double centreX = width / 2.0;
    const double centreY = height / 2.0;
    const double dx = point.x - centreX;
    const double dy = point.y - centreY;
    // With 90 degrees on a 10 × 10 picture, the point (5, 0) maps to (0, 5): the top centre of the
    // levelled picture comes from the left centre of the original.
    return {centreX + cosine * dx + sine * dy, centreY - sine * dx + cosine * dy};
}

GreyImage levelled(const GreyImage& image, double degrees) {
    // The picture starts white, so pixels whose source lies outside the original stay 255.
    GreyImage result{image.width, image.height, std::vector<std::uint8_t>(image.pixels.size(), 255)};
    const int w = image.width;
    const int h = image.height;
    // Neighbours outside the picture count as white, so pixels along the edge blend toward white.
    auto at = [&](int x, int y) -> double {
        if (x < 0 || y < 0 || x >= w || y >= h) return 255;
        return image.pixels[static_cast<std::size_t>(y) * w + x];
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Pixel centres, sampled bilinearly.
            const PixelPoint source = beforeLevelling({x + 0.5, y + 0.5}, w, h, degrees);
            // Taking 0.5 off turns the pixel-centre position back into index space, where pixel
            // i's centre lies at i.
            const double sx = source.x - 0.5;
            const double sy = source.y - 0.5;
            const int x0 = static_cast<int>(std::floor(sx));
            const int y0 = static_cast<int>(std::floor(sy));
            // x0 = -1 still has its right neighbour at column 0 inside, so it is blended; anything
            // further out is left white.
            if (x0 < -1 || y0 < -1 || x0 >= w || y0 >= h) continue;
            const double fx = sx - x0;
            const double fy = sy - y0;
            const double top = at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx;
            const double bottom = at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx;
            // With fx 0.25 and top neighbours 0 and 200, top is 50; the two rows are then mixed by
            // fy the same way.
            result.pixels[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint8_t>(std::lround(top * (1 - fy) + bottom * fy));
        }
    }
    return result;
}

}  // namespace vellora::engine
