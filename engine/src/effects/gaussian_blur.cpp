// Gaussian blur as a fourth-order recursive filter (Deriche): per direction a
// causal and an anticausal pass, eight multiply-adds per sample whatever the
// deviation. Each pass reads only the input, so "transparent beyond the
// edge" is exact: both recursions simply start from rest. The recursions run
// in double precision; in single precision large deviations become unstable.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "channel.hpp"
#include "parallel.hpp"
#include "vellora/engine/effects/cpu_effects.hpp"

namespace vellora::engine {

namespace {

using effects_detail::forEachBand;
using effects_detail::storeChannel;

// y+[i] = n0 x[i] + n1 x[i-1] + n2 x[i-2] + n3 x[i-3] - d1 y+[i-1] - ... - d4 y+[i-4]
// y-[i] = m1 x[i+1] + ... + m4 x[i+4] - d1 y-[i+1] - ... - d4 y-[i+4]
// output = y+ + y-
struct RecursiveGaussian {
    double n0 = 0, n1 = 0, n2 = 0, n3 = 0;
    double m1 = 0, m2 = 0, m3 = 0, m4 = 0;
    double d1 = 0, d2 = 0, d3 = 0, d4 = 0;

    // Multiplies the feed-forward part, so that inputs stored scaled by
    // 1/factor come out unscaled.
    RecursiveGaussian scaledInput(double factor) const {
        RecursiveGaussian scaled = *this;
        for (double* n : {&scaled.n0, &scaled.n1, &scaled.n2, &scaled.n3, &scaled.m1, &scaled.m2, &scaled.m3,
                          &scaled.m4}) {
            *n *= factor;
        }
        return scaled;
    }
};

// Below this deviation the Gaussian has no weight beyond the neighbours, and
// the recursive approximation loses accuracy: a three-tap kernel is exact.
constexpr double kSmallDeviation = 0.5;

RecursiveGaussian threeTapKernel(double deviation) {
    const double side = std::exp(-0.5 / (deviation * deviation));
    const double sum = 1 + 2 * side;
    RecursiveGaussian g;
    g.n0 = 1 / sum;
    g.n1 = side / sum;
    g.m1 = side / sum;
    return g;
}

// Deriche's fit of the Gaussian by two damped cosines, sampled at unit steps
// and normalised to a gain of exactly 1.
RecursiveGaussian dericheKernel(double s) {
    constexpr double a0 = 1.680, a1 = 3.735, b0 = 1.783, w0 = 0.6318;
    constexpr double c0 = -0.6803, c1 = -0.2598, b1 = 1.723, w1 = 1.997;
    const double e0 = std::exp(-b0 / s), e1 = std::exp(-b1 / s);
    const double cos0 = std::cos(w0 / s), sin0 = std::sin(w0 / s);
    const double cos1 = std::cos(w1 / s), sin1 = std::sin(w1 / s);

    RecursiveGaussian g;
    g.n0 = a0 + c0;
    g.n1 = e1 * (c1 * sin1 - (c0 + 2 * a0) * cos1) + e0 * (a1 * sin0 - (2 * c0 + a0) * cos0);
    g.n2 = 2 * e0 * e1 * ((a0 + c0) * cos1 * cos0 - a1 * cos1 * sin0 - c1 * cos0 * sin1) + c0 * e0 * e0 +
           a0 * e1 * e1;
    g.n3 = e1 * e0 * e0 * (c1 * sin1 - c0 * cos1) + e0 * e1 * e1 * (a1 * sin0 - a0 * cos0);
    g.d1 = -2 * e1 * cos1 - 2 * e0 * cos0;
    g.d2 = 4 * cos1 * cos0 * e0 * e1 + e1 * e1 + e0 * e0;
    g.d3 = -2 * cos0 * e0 * e1 * e1 - 2 * cos1 * e1 * e0 * e0;
    g.d4 = e0 * e0 * e1 * e1;
    // The anticausal half mirrors the causal one without its centre tap.
    g.m1 = g.n1 - g.d1 * g.n0;
    g.m2 = g.n2 - g.d2 * g.n0;
    g.m3 = g.n3 - g.d3 * g.n0;
    g.m4 = -g.d4 * g.n0;

    const double poles = 1 + g.d1 + g.d2 + g.d3 + g.d4;
    const double gain = (g.n0 + g.n1 + g.n2 + g.n3 + g.m1 + g.m2 + g.m3 + g.m4) / poles;
    return g.scaledInput(1 / gain);
}

RecursiveGaussian kernelFor(double deviation) {
    return deviation < kSmallDeviation ? threeTapKernel(deviation) : dericheKernel(deviation);
}

// The horizontal result is kept as 16-bit fixed point: premultiplied channel
// values 0..255 times 257 fill 0..65535.
constexpr double kFixedScale = 257.0;
using Fixed = std::uint16_t;

Fixed toFixed(double value) {
    const double scaled = value * kFixedScale + 0.5;
    if (!(scaled > 0)) return 0;
    return scaled >= 65535 ? Fixed{65535} : static_cast<Fixed>(scaled);
}

constexpr int kLanes = 4;  // red, green, blue, alpha of one pixel

// One row, left to right and back, four channels at a time.
void blurRow(const std::uint8_t* pixels, int width, const RecursiveGaussian& g, double* premultiplied,
             double* causal, Fixed* out) {
    for (int x = 0; x < width; ++x) {
        const std::uint8_t* p = pixels + x * 4;
        const double alpha = p[3] / 255.0;
        for (int c = 0; c < 3; ++c) premultiplied[x * 4 + c] = p[c] * alpha;
        premultiplied[x * 4 + 3] = p[3];
    }

    double x1[kLanes] = {}, x2[kLanes] = {}, x3[kLanes] = {};
    double y1[kLanes] = {}, y2[kLanes] = {}, y3[kLanes] = {}, y4[kLanes] = {};
    for (int x = 0; x < width; ++x) {
        const double* x0 = premultiplied + x * 4;
        double* y0 = causal + x * 4;
        for (int c = 0; c < kLanes; ++c) {
            y0[c] = g.n0 * x0[c] + g.n1 * x1[c] + g.n2 * x2[c] + g.n3 * x3[c] - g.d4 * y4[c] - g.d3 * y3[c] -
                    g.d2 * y2[c] - g.d1 * y1[c];
        }
        for (int c = 0; c < kLanes; ++c) {
            x3[c] = x2[c], x2[c] = x1[c], x1[c] = x0[c];
            y4[c] = y3[c], y3[c] = y2[c], y2[c] = y1[c], y1[c] = y0[c];
        }
    }

    double x4[kLanes] = {};
    for (int c = 0; c < kLanes; ++c) x1[c] = x2[c] = x3[c] = y1[c] = y2[c] = y3[c] = y4[c] = 0;
    for (int x = width - 1; x >= 0; --x) {
        double y0[kLanes];
        for (int c = 0; c < kLanes; ++c) {
            y0[c] = g.m1 * x1[c] + g.m2 * x2[c] + g.m3 * x3[c] + g.m4 * x4[c] - g.d4 * y4[c] - g.d3 * y3[c] -
                    g.d2 * y2[c] - g.d1 * y1[c];
            out[x * 4 + c] = toFixed(causal[x * 4 + c] + y0[c]);
        }
        const double* xNow = premultiplied + x * 4;
        for (int c = 0; c < kLanes; ++c) {
            x4[c] = x3[c], x3[c] = x2[c], x2[c] = x1[c], x1[c] = xNow[c];
            y4[c] = y3[c], y3[c] = y2[c], y2[c] = y1[c], y1[c] = y0[c];
        }
    }
}

// Columns are filtered in strips as wide as this many pixels, row by row,
// so that each step is a long vectorisable loop over the strip's channels.
constexpr int kStripPixels = 32;

// Back to straight (not premultiplied) 8-bit channels.
void storePixel(const double* premultiplied, std::uint8_t* pixel) {
    const std::uint8_t alpha = storeChannel(premultiplied[3]);
    pixel[3] = alpha;
    for (int c = 0; c < 3; ++c) {
        pixel[c] = alpha == 0 ? 0 : storeChannel(premultiplied[c] * 255.0 / premultiplied[3]);
    }
}

// One strip of columns [firstColumn, firstColumn + columns), top to bottom
// and back, from the 16-bit rows into the raster.
void blurStrip(const std::vector<Fixed>& rows, Raster& raster, int firstColumn, int columns,
               const RecursiveGaussian& g, std::vector<float>& causal, std::vector<double>& history) {
    const int lanes = columns * kLanes;
    const int height = raster.height;
    const std::size_t rowStride = raster.stride();
    const std::size_t offset = static_cast<std::size_t>(firstColumn) * kLanes;
    causal.resize(static_cast<std::size_t>(height) * lanes);
    history.assign(static_cast<std::size_t>(lanes) * 5, 0.0);
    std::vector<Fixed> zeros(lanes, 0);
    auto input = [&](int y) -> const Fixed* {
        return y < 0 || y >= height ? zeros.data() : rows.data() + y * rowStride + offset;
    };
    // y1..y4 are the previous four outputs, y0 receives the new one; the
    // five buffers rotate instead of being copied.
    double* ring[5];
    auto resetRing = [&] {
        std::fill(history.begin(), history.end(), 0.0);
        for (int i = 0; i < 5; ++i) ring[i] = history.data() + static_cast<std::size_t>(i) * lanes;
    };
    // The new output becomes y1; the oldest buffer takes the next output.
    auto rotateRing = [&] {
        double* oldest = ring[4];
        for (int i = 4; i > 0; --i) ring[i] = ring[i - 1];
        ring[0] = oldest;
    };

    resetRing();
    for (int y = 0; y < height; ++y) {
        const Fixed *x0 = input(y), *x1 = input(y - 1), *x2 = input(y - 2), *x3 = input(y - 3);
        double* __restrict y0 = ring[0];
        const double *y1 = ring[1], *y2 = ring[2], *y3 = ring[3], *y4 = ring[4];
        float* __restrict stored = causal.data() + static_cast<std::size_t>(y) * lanes;
        for (int j = 0; j < lanes; ++j) {
            y0[j] = g.n0 * x0[j] + g.n1 * x1[j] + g.n2 * x2[j] + g.n3 * x3[j] - g.d4 * y4[j] - g.d3 * y3[j] -
                    g.d2 * y2[j] - g.d1 * y1[j];
            stored[j] = static_cast<float>(y0[j]);
        }
        rotateRing();
    }

    resetRing();
    std::vector<double> total(lanes);
    for (int y = height - 1; y >= 0; --y) {
        const Fixed *x1 = input(y + 1), *x2 = input(y + 2), *x3 = input(y + 3), *x4 = input(y + 4);
        double* __restrict y0 = ring[0];
        const double *y1 = ring[1], *y2 = ring[2], *y3 = ring[3], *y4 = ring[4];
        const float* stored = causal.data() + static_cast<std::size_t>(y) * lanes;
        for (int j = 0; j < lanes; ++j) {
            y0[j] = g.m1 * x1[j] + g.m2 * x2[j] + g.m3 * x3[j] + g.m4 * x4[j] - g.d4 * y4[j] - g.d3 * y3[j] -
                    g.d2 * y2[j] - g.d1 * y1[j];
            total[j] = stored[j] + y0[j];
        }
        std::uint8_t* out = raster.row(y) + offset;
        for (int x = 0; x < columns; ++x) storePixel(total.data() + x * kLanes, out + x * kLanes);
        rotateRing();
    }
}

}  // namespace

void gaussianBlur(Raster& raster, double deviation) {
    if (!(deviation > 0) || raster.width <= 0 || raster.height <= 0) return;
    const RecursiveGaussian g = kernelFor(deviation);
    const int width = raster.width;
    const int height = raster.height;

    std::vector<Fixed> rows(raster.pixels.size());
    forEachBand(height, static_cast<std::size_t>(width) * 64, [&](int begin, int end) {
        std::vector<double> premultiplied(raster.stride()), causal(raster.stride());
        for (int y = begin; y < end; ++y) {
            blurRow(raster.row(y), width, g, premultiplied.data(), causal.data(), rows.data() + y * raster.stride());
        }
    });

    const RecursiveGaussian vertical = g.scaledInput(1 / kFixedScale);
    const int strips = (width + kStripPixels - 1) / kStripPixels;
    forEachBand(strips, static_cast<std::size_t>(height) * kStripPixels * 64, [&](int begin, int end) {
        std::vector<float> causal;
        std::vector<double> history;
        for (int strip = begin; strip < end; ++strip) {
            const int first = strip * kStripPixels;
            blurStrip(rows, raster, first, std::min(kStripPixels, width - first), vertical, causal, history);
        }
    });
}

}  // namespace vellora::engine
