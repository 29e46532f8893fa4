// Gaussian blur as a fourth-order recursive filter (Deriche): per direction a
// causal and an anticausal pass, eight multiply-adds per sample whatever the
// deviation. Each pass reads only the input, so "transparent beyond the
// edge" is exact: both recursions simply start from rest. The recursions run
// in double precision; in single precision large deviations become unstable.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "parallel.hpp"
#include "wide_vectors.hpp"
#include "vellora/engine/effects/cpu_effects.hpp"
#include "vellora/engine/core/large_buffer.hpp"

namespace vellora::engine {

namespace {

using effects_detail::forEachBand;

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

struct FixedRowsFree {
    std::size_t bytes;
    void operator()(Fixed* rows) const noexcept { freeLargeBuffer(rows, bytes); }
};

// Nearest 8-bit value of a filtered channel (ties need no care here: the
// filter's own error is far larger).
std::uint8_t toByte(double value) {
    if (!(value > 0)) return 0;
    return value >= 254.5 ? std::uint8_t{255} : static_cast<std::uint8_t>(value + 0.5);
}

constexpr int kChannels = 4;  // red, green, blue, alpha of one pixel

// Buffers a band reuses from one group of lines to the next.
struct Scratch {
    std::vector<float> causal;    // steps x lanes
    std::vector<double> history;  // five lines of lanes
    std::vector<double> total;    // one line of lanes
    std::vector<double> gathered;  // steps x lanes, horizontal pass only
};

// Filters `lanes` independent signals side by side along `steps` steps: one
// long vectorisable loop over the lanes per step, instead of a dependent
// chain per signal. `input(step)` gives the lanes' values at a step (zeros
// outside 0..steps-1); `output(step, values)` receives the result.
// Always inlined, so that it is compiled for its caller's instruction set.
template <typename Input, typename Output>
[[gnu::always_inline]] inline void filterLanes(const RecursiveGaussian& g, int steps, int lanes, const Input& input,
                                               const Output& output, Scratch& scratch) {
    scratch.causal.resize(static_cast<std::size_t>(steps) * lanes);
    scratch.history.resize(static_cast<std::size_t>(lanes) * 5);
    scratch.total.resize(lanes);
    // ring[0] receives the new output, ring[1..4] hold the previous four;
    // the buffers rotate instead of being copied.
    double* ring[5];
    auto resetRing = [&] {
        std::fill(scratch.history.begin(), scratch.history.end(), 0.0);
        for (int i = 0; i < 5; ++i) ring[i] = scratch.history.data() + static_cast<std::size_t>(i) * lanes;
    };
    auto rotateRing = [&] {
        double* oldest = ring[4];
        for (int i = 4; i > 0; --i) ring[i] = ring[i - 1];
        ring[0] = oldest;
    };

    resetRing();
    for (int step = 0; step < steps; ++step) {
        const auto *x0 = input(step), *x1 = input(step - 1), *x2 = input(step - 2), *x3 = input(step - 3);
        double* __restrict y0 = ring[0];
        const double *y1 = ring[1], *y2 = ring[2], *y3 = ring[3], *y4 = ring[4];
        float* __restrict stored = scratch.causal.data() + static_cast<std::size_t>(step) * lanes;
        for (int j = 0; j < lanes; ++j) {
            y0[j] = g.n0 * x0[j] + g.n1 * x1[j] + g.n2 * x2[j] + g.n3 * x3[j] - g.d4 * y4[j] - g.d3 * y3[j] -
                    g.d2 * y2[j] - g.d1 * y1[j];
            stored[j] = static_cast<float>(y0[j]);
        }
        rotateRing();
    }

    resetRing();
    double* __restrict total = scratch.total.data();
    for (int step = steps - 1; step >= 0; --step) {
        const auto *x1 = input(step + 1), *x2 = input(step + 2), *x3 = input(step + 3), *x4 = input(step + 4);
        double* __restrict y0 = ring[0];
        const double *y1 = ring[1], *y2 = ring[2], *y3 = ring[3], *y4 = ring[4];
        const float* stored = scratch.causal.data() + static_cast<std::size_t>(step) * lanes;
        for (int j = 0; j < lanes; ++j) {
            y0[j] = g.m1 * x1[j] + g.m2 * x2[j] + g.m3 * x3[j] + g.m4 * x4[j] - g.d4 * y4[j] - g.d3 * y3[j] -
                    g.d2 * y2[j] - g.d1 * y1[j];
            total[j] = stored[j] + y0[j];
        }
        output(step, static_cast<const double*>(total));
        rotateRing();
    }
}

// Rows are filtered across in groups of this many, so that their pixels'
// channels form the lanes.
constexpr int kRowsPerGroup = 8;

// Rows [first, first + count): premultiplied, filtered across, stored as
// 16-bit fixed point.
VELLORA_WIDE_VECTORS void blurRowsAcross(const Raster& raster, int first, int count, const RecursiveGaussian& g,
                                          Fixed* rows, Scratch& scratch) {
    const int width = raster.width;
    const int lanes = count * kChannels;
    scratch.gathered.resize(static_cast<std::size_t>(width) * lanes);
    for (int r = 0; r < count; ++r) {
        const std::uint8_t* p = raster.row(first + r);
        for (int x = 0; x < width; ++x, p += 4) {
            double* lane = scratch.gathered.data() + static_cast<std::size_t>(x) * lanes + r * kChannels;
            const double alpha = p[3] / 255.0;
            for (int c = 0; c < 3; ++c) lane[c] = p[c] * alpha;
            lane[3] = p[3];
        }
    }
    const std::vector<double> zeros(lanes, 0.0);
    auto input = [&](int x) {
        return x < 0 || x >= width ? zeros.data() : scratch.gathered.data() + static_cast<std::size_t>(x) * lanes;
    };
    const std::size_t stride = raster.stride();
    auto output = [&](int x, const double* values) {
        for (int r = 0; r < count; ++r) {
            Fixed* out = rows + (first + r) * stride + x * kChannels;
            for (int c = 0; c < kChannels; ++c) out[c] = toFixed(values[r * kChannels + c]);
        }
    };
    filterLanes(g, width, lanes, input, output, scratch);
}

// Columns are filtered down in strips as wide as this many pixels.
constexpr int kStripPixels = 32;

// Columns [firstColumn, firstColumn + columns) of the 16-bit rows, filtered
// down and written back into the raster as straight 8-bit channels.
VELLORA_WIDE_VECTORS void blurColumnsDown(const Fixed* rows, Raster& raster, int firstColumn, int columns,
                                           const RecursiveGaussian& g, Scratch& scratch) {
    const int lanes = columns * kChannels;
    const int height = raster.height;
    const std::size_t stride = raster.stride();
    const std::size_t offset = static_cast<std::size_t>(firstColumn) * kChannels;
    const std::vector<Fixed> zeros(lanes, 0);
    auto input = [&](int y) { return y < 0 || y >= height ? zeros.data() : rows + y * stride + offset; };
    auto output = [&](int y, const double* values) {
        std::uint8_t* pixel = raster.row(y) + offset;
        for (int x = 0; x < columns; ++x, values += kChannels, pixel += kChannels) {
            const std::uint8_t alpha = toByte(values[3]);
            const double unpremultiply = alpha == 0 ? 0.0 : 255.0 / values[3];
            for (int c = 0; c < 3; ++c) pixel[c] = toByte(values[c] * unpremultiply);
            pixel[3] = alpha;
        }
    };
    filterLanes(g, height, lanes, input, output, scratch);
}

}  // namespace

void gaussianBlur(Raster& raster, double deviation) {
    if (!(deviation > 0) || raster.width <= 0 || raster.height <= 0) return;
    const RecursiveGaussian g = kernelFor(deviation);
    const int width = raster.width;
    const int height = raster.height;

    // Every element is written by the pass across before it is read.
    const std::size_t fixedBytes = raster.pixels.size() * sizeof(Fixed);
    const std::unique_ptr<Fixed[], FixedRowsFree> rows(static_cast<Fixed*>(allocateLargeBuffer(fixedBytes)),
                                                       FixedRowsFree{fixedBytes});

    const int groups = (height + kRowsPerGroup - 1) / kRowsPerGroup;
    forEachBand(groups, static_cast<std::size_t>(width) * kRowsPerGroup * 64, [&](int begin, int end) {
        Scratch scratch;
        for (int group = begin; group < end; ++group) {
            const int first = group * kRowsPerGroup;
            blurRowsAcross(raster, first, std::min(kRowsPerGroup, height - first), g, rows.get(), scratch);
        }
    });

    const RecursiveGaussian down = g.scaledInput(1 / kFixedScale);
    const int strips = (width + kStripPixels - 1) / kStripPixels;
    forEachBand(strips, static_cast<std::size_t>(height) * kStripPixels * 64, [&](int begin, int end) {
        Scratch scratch;
        for (int strip = begin; strip < end; ++strip) {
            const int first = strip * kStripPixels;
            blurColumnsDown(rows.get(), raster, first, std::min(kStripPixels, width - first), down, scratch);
        }
    });
}

}  // namespace vellora::engine
