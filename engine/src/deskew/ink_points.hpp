#pragma once

#include <cstdint>
#include <vector>

#include "vellora/engine/deskew/skew_detection.hpp"

// The ink of a mask as runs of neighbouring ink pixels in a row: a projection pass then touches
// ink only, never the background that makes up most of a page, and a run's pixels mostly share
// their two bins, so a run costs about what one pixel does.
namespace vellora::engine::deskew_detail {

struct InkPoints {
    int width = 0;
    int height = 0;
    // For each row holding ink, top to bottom: its y and where its runs start in `runs`.
    std::vector<int> rows;
    std::vector<std::size_t> rowStarts;  // one more entry than `rows`: the end of the last row
    // Columns as doubles, and what the passes need of them, computed once for every angle.
    struct Run {
        double first;    // column of the run's leftmost pixel
        double last;     // column of its rightmost pixel
        double count;    // last - first + 1
        double columns;  // the sum of its columns
    };
    std::vector<Run> runs;  // left to right within a row
    std::size_t pixels = 0;

    std::size_t count() const { return pixels; }
};

InkPoints inkPointsOf(const InkMask& mask);
// The same points as the mask of the raster would give, without making the mask.
InkPoints inkPointsOf(const std::uint8_t* rgba, int width, int height, int threshold);

// The profile's bins for the angle: the first bin's value (lo) and how many there are.
struct ProfileRange {
    long long lo = 0;
    std::size_t bins = 0;
};
ProfileRange profileRange(int width, int height, double sine, double cosine);

// The variance of the projection profile of the points at the angle (degrees). Equal to
// calculateVariance of the mask up to the rounding of the sums: the weights of a run's pixels
// that fall between the same two bins are summed in closed form, and those of neighbouring runs
// are added together before they reach the bins.
double projectionVariance(const InkPoints& points, double angle);

// The variance of bins, the empty ones included; 0 without bins.
double binVariance(const std::vector<double>& bins);

}  // namespace vellora::engine::deskew_detail
