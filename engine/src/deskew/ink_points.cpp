/*
 * Turns an ink mask, or an RGBA raster thresholded on the fly, into runs of ink pixels per row,
 * and scores a skew angle by the variance of the ink's projection profile. Each pixel projects to
 * t = x·sin + y·cos, and its unit weight is split between the bins at floor(t) and floor(t)+1 in
 * proportion to its distance from each. BinPair holds back additions to the same pair of bins, and
 * profileRange sizes the bins so every t fits with a bin to spare.
 */
#include "deskew/ink_points.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "effects/wide_vectors.hpp"

namespace vellora::engine::deskew_detail {

namespace {

class PointCollector {
public:
    PointCollector(int width, int height) {
        points_.width = width;
        points_.height = height;
        points_.rowStarts.push_back(0);
    }

    // Pixels are added left to right, row by row.
    void add(int x) {
        ++points_.pixels;
        // A pixel extends the open run only when it is the next column. Ink at x=3,4,5 makes one
        // run (first 3, last 5, count 3, columns 12), and x=7 then starts a new one.
        if (runOpen_ && points_.runs.back().last == x - 1) {
            auto& run = points_.runs.back();
            run.last = x;
            run.count += 1;
            run.columns += x;
            return;
        }
        points_.runs.push_back({static_cast<double>(x), static_cast<double>(x), 1, static_cast<double>(x)});
        runOpen_ = true;
    }

    void endRow(int y) {
        runOpen_ = false;
        // Rows without ink add nothing, which keeps rowStarts exactly one entry longer than rows;
        // closing the run stops it from carrying on into the next row.
        if (points_.runs.size() == points_.rowStarts.back()) return;
        points_.rows.push_back(y);
        points_.rowStarts.push_back(points_.runs.size());
    }

    // Rvalue-qualified: the collector's points are moved out, and it is not to be used afterwards.
    InkPoints finish() && { return std::move(points_); }

private:
    InkPoints points_;
    bool runOpen_ = false;
};

// One instruction where the processor has it (the wide-vector copy), exact everywhere.
inline long long floorOf(double value) { return static_cast<long long>(std::floor(value)); }

// Adds weights to the two bins from `bin`, holding them back while the next pixels fall
// between the same two bins.
class BinPair {
public:
    explicit BinPair(double* bins) : bins_(bins) {}
    ~BinPair() { flush(); }

    void add(long long bin, double low, double high) {
        // Sums are written only when the pair changes or on flush, so consecutive pixels in the
        // same pair cost one write. bin_ = -1 marks that nothing is pending.
        if (bin != bin_) {
            flush();
            bin_ = bin;
        }
        low_ += low;
        high_ += high;
    }

    void flush() {
        if (bin_ >= 0) {
            bins_[bin_] += low_;
            // Writing bin_ + 1 stays in bounds because the range keeps a spare bin above every t.
            bins_[bin_ + 1] += high_;
        }
        bin_ = -1;
        low_ = 0;
        high_ = 0;
    }

private:
    double* bins_;
    long long bin_ = -1;
    double low_ = 0;
    double high_ = 0;
};

VELLORA_WIDE_VECTORS
void accumulate(const InkPoints& points, double sine, double cosine, long long lo, double* bins) {
    for (std::size_t row = 0; row < points.rows.size(); ++row) {
        const double base = points.rows[row] * cosine;
        // One pending pair per row, flushed by its destructor when the row ends.
        BinPair pending(bins);
        for (std::size_t index = points.rowStarts[row]; index < points.rowStarts[row + 1]; ++index) {
            const auto& run = points.runs[index];
            // t grows (or falls) steadily along the run, so equal floors at both ends mean one
            // floor for the whole run: its fractions sum to sine * (sum of x) + n * (base - f).
            const long long floorFirst = floorOf(run.first * sine + base);
            if (floorOf(run.last * sine + base) == floorFirst) {
                // Example: run 10..12 (count 3, columns 33), sine 0.01, base 5.2 give t = 5.3,
                // 5.31, 5.32, all with floor 5; high = 0.33 + 3·0.2 = 0.93, which equals 0.3 +
                // 0.31 + 0.32, and low is 2.07.
                const double high = sine * run.columns + run.count * (base - static_cast<double>(floorFirst));
                pending.add(floorFirst - lo, run.count - high, high);
                continue;
            }
            // Otherwise the run crosses a bin boundary, and each pixel is split on its own.
            for (double x = run.first; x <= run.last; x += 1) {
                const double t = x * sine + base;
                const long long f = floorOf(t);
                const double r = t - static_cast<double>(f);
                // t = 5.3 gives 0.7 to bin 5 and 0.3 to bin 6, each shifted down by lo.
                pending.add(f - lo, 1 - r, r);
            }
        }
    }
}

}  // namespace

InkPoints inkPointsOf(const InkMask& mask) {
    PointCollector collector(mask.width, mask.height);
    for (int y = 0; y < mask.height; ++y) {
        // The mask is row-major, one byte per pixel, and any nonzero byte is ink.
        const std::uint8_t* row = mask.ink.data() + static_cast<std::size_t>(y) * mask.width;
        for (int x = 0; x < mask.width; ++x) {
            if (row[x]) collector.add(x);
        }
        collector.endRow(y);
    }
    return std::move(collector).finish();
}

InkPoints inkPointsOf(const std::uint8_t* rgba, int width, int height, int threshold) {
    PointCollector collector(width, height);
    // (r + g + b) / 3 < threshold, in whole numbers.
    const int limit = 3 * threshold;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* pixel = rgba + static_cast<std::size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x, pixel += 4) {
            // Threshold 128 gives a limit of 384, so (120,130,130), with sum 380, counts as ink.
            // Alpha is not looked at.
            if (pixel[0] + pixel[1] + pixel[2] < limit) collector.add(x);
        }
        collector.endRow(y);
    }
    return std::move(collector).finish();
}

ProfileRange profileRange(int width, int height, double sine, double cosine) {
    // t is linear in x and y, so its extremes over the page lie at the four corners.
    const double corners[] = {0, width * sine, height * cosine, width * sine + height * cosine};
    const double smallest = *std::min_element(std::begin(corners), std::end(corners));
    const double largest = *std::max_element(std::begin(corners), std::end(corners));
    // One bin of margin on each side. Example: 100x50 at angle 0 gives corners 0, 0, 50, 50, so lo
    // = -1, hi = 51 and there are 54 bins.
    const auto lo = static_cast<long long>(std::floor(smallest)) - 1;
    const auto hi = static_cast<long long>(std::ceil(largest)) + 1;
    return {lo, static_cast<std::size_t>(std::max(0LL, hi - lo + 2))};
}

double binVariance(const std::vector<double>& bins) {
    if (bins.empty()) return 0;
    double sum = 0;
    double squares = 0;
    for (double value : bins) {
        sum += value;
        squares += value * value;
    }
    const double count = static_cast<double>(bins.size());
    const double mean = sum / count;
    // Population variance as the mean of the squares minus the square of the mean: bins {0,2} give
    // 2 - 1 = 1.
    return squares / count - mean * mean;
}

double projectionVariance(const InkPoints& points, double angle) {
    const double radians = angle * std::numbers::pi / 180;
    const double sine = std::sin(radians);
    const double cosine = std::cos(radians);
    const ProfileRange range = profileRange(points.width, points.height, sine, cosine);
    std::vector<double> bins(range.bins, 0.0);
    // Every t lies at least one bin inside the range, so both bins of a pixel exist.
    if (!bins.empty()) accumulate(points, sine, cosine, range.lo, bins.data());
    return binVariance(bins);
}

}  // namespace vellora::engine::deskew_detail
