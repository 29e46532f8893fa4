#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "vellora/engine/core/cancel.hpp"
#include "vellora/engine/core/document.hpp"
#include "vellora/engine/core/pdf_proxy.hpp"

// Skew detection: the tilt of a page's text lines, measured on a rendering of the page by the
// projection-profile method. Angles are in degrees; a positive angle turns the content
// clockwise as seen on screen. The angle found is the correction that levels the lines.
namespace vellora::engine {

struct SkewDetectionOptions {
    int resolution = 2400;  // raster width in pixels
    int threshold = 200;    // a pixel is ink when its grey level is below this
    // Both set: one search centred on 0 with this range and step instead of the three stages.
    std::optional<double> scanRange;
    std::optional<double> stepSize;
    // Pages detectDocumentSkew works on at once, at most two (one drawn while the other is
    // measured, each measure on every core); 0: as many as there are cores, so two.
    unsigned threads = 0;
};

// One entry per pixel, row by row from the top-left one: 1 for ink, 0 for background.
struct InkMask {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> ink;
};

// Ink where (red + green + blue) / 3 is strictly below `threshold`; alpha is ignored.
InkMask buildInkMask(const std::uint8_t* rgba, int width, int height, int threshold);

// The variance of the projection profile of the mask's ink along the angle: each ink pixel at
// column x and row y projects to t = x sin(angle) + y cos(angle) and its unit weight is split
// linearly between the two bins around t; the variance is over every bin of the profile's
// range, the empty ones at the ends included. This is the reference definition, one pixel after
// another; the searches below compute the same values faster.
double calculateVariance(const InkMask& mask, double angle);

struct AxisScan {
    double angle = 0;
    double variance = -1;
};

// Evaluates the candidates centre - range + k x step (k = 0 .. floor(2 range / step)), each
// rounded to 1e-8 so that tenths and hundredths come out exact, in increasing order and keeps the one of greatest variance; among equal maxima the first
// (smallest) angle. Candidates are evaluated on every core.
AxisScan scanAxisProjection(const InkMask& mask, double centre, double range, double step);

// The correction angle of an RGBA raster: three searches (+-10 by 1, +-1 by 0.1, +-0.2 by 0.01,
// each centred on the previous best), or the single one the options ask for. A raster without
// ink has no lines to level and gives 0.
double calculateSkewFromPixelData(const std::uint8_t* rgba, int width, int height,
                                  const SkewDetectionOptions& options = {});

// The same for a mask already made.
double calculateSkewFromInkMask(const InkMask& mask, const SkewDetectionOptions& options = {});

// The correction angle of a page (1-based) rendered `resolution` pixels wide. Any failure gives
// 0: detection never raises an error, apart from a cancellation of `cancel`.
double detectSkewAngle(PdfProxy& proxy, int pageNumber, const SkewDetectionOptions& options = {},
                       CancelToken cancel = {});
double detectSkewAngle(const Document& document, int pageNumber, const SkewDetectionOptions& options = {},
                       CancelToken cancel = {});

// The correction angle of every page of a PDF, in page order, as detectSkewAngle finds each.
// Two pages at a time (one rasteriser document each): one is drawn while the one before is
// measured on every core, so memory holds one page's rasters whatever the core count;
// `progress` follows the pages finished. A PDF that cannot be opened fails "Failed to load PDF:
// <reason>".
std::vector<double> detectDocumentSkew(const std::vector<std::uint8_t>& pdf, const SkewDetectionOptions& options = {},
                                       CancelToken cancel = {}, const Progress& progress = {});

}  // namespace vellora::engine
