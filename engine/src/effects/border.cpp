#include <algorithm>

#include "channel.hpp"
#include "vellora/engine/effects/effects.hpp"

namespace vellora::engine {

namespace {

constexpr double kBorderAlpha = 0.5;  // black at half opacity

// Source-over of the border colour onto one straight-alpha pixel.
void darken(std::uint8_t* pixel) {
    const double below = pixel[3] / 255.0;
    const double alpha = kBorderAlpha + below * (1 - kBorderAlpha);
    for (int c = 0; c < 3; ++c) {
        pixel[c] = effects_detail::storeChannel(pixel[c] * below * (1 - kBorderAlpha) / alpha);
    }
    pixel[3] = effects_detail::storeChannel(alpha * 255);
}

}  // namespace

void strokeEffectBorder(Raster& target, int left, int top, int width, int height) {
    if (width <= 0 || height <= 0) return;
    // A 2-pixel stroke centred on whole-pixel edges covers whole pixels: the
    // ring between the rectangle grown by 1 and shrunk by 1, each pixel once.
    const long long outerLeft = left - 1LL, outerTop = top - 1LL;
    const long long outerRight = static_cast<long long>(left) + width + 1;
    const long long outerBottom = static_cast<long long>(top) + height + 1;
    const long long innerLeft = left + 1LL, innerTop = top + 1LL;
    const long long innerRight = outerRight - 2, innerBottom = outerBottom - 2;
    const bool hollow = innerRight > innerLeft && innerBottom > innerTop;

    const int firstRow = static_cast<int>(std::max<long long>(outerTop, 0));
    const int endRow = static_cast<int>(std::min<long long>(outerBottom, target.height));
    const int firstColumn = static_cast<int>(std::max<long long>(outerLeft, 0));
    const int endColumn = static_cast<int>(std::min<long long>(outerRight, target.width));
    for (int y = firstRow; y < endRow; ++y) {
        const bool crossesHole = hollow && y >= innerTop && y < innerBottom;
        std::uint8_t* row = target.row(y);
        for (int x = firstColumn; x < endColumn; ++x) {
            if (crossesHole && x >= innerLeft && x < innerRight) {
                x = static_cast<int>(std::min<long long>(innerRight, endColumn)) - 1;
                continue;
            }
            darken(row + static_cast<std::size_t>(x) * 4);
        }
    }
}

}  // namespace vellora::engine
