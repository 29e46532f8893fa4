#include "vellora/engine/deskew/skew_detection.hpp"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

#include "core/ordered_work.hpp"
#include "deskew/ink_points.hpp"
#include "effects/parallel.hpp"
#include "vellora/engine/core/error.hpp"
#include "vellora/engine/core/pdf_service.hpp"

namespace vellora::engine {

using deskew_detail::InkPoints;

namespace {

// Pages a document's detection works on at once: one drawn while the other is measured.
constexpr unsigned kPagesInFlight = 2;

// The three searches of a detection: each centred on the best angle of the one before.
struct SearchStage {
    double range;
    double step;
};
constexpr SearchStage kSearchStages[] = {{10, 1}, {1, 0.1}, {0.2, 0.01}};

AxisScan scanPoints(const InkPoints& points, double centre, double range, double step) {
    const auto steps = static_cast<int>(std::floor(2 * range / step));
    const int count = steps + 1;
    std::vector<double> angles(count);
    // Rounded to hundred-millionths: -1 + 9 x 0.1 is -0.09999999999999998 in binary, which the
    // straightening's dead band of 0.1 would leave unturned while every screen shows -0.1.
    for (int k = 0; k < count; ++k) angles[k] = std::round((centre - range + k * step) * 1e8) / 1e8;

    // Each candidate is computed whole by one thread, so its variance is the same on any core
    // count; only the choice below depends on the order.
    std::vector<double> variances(count);
    effects_detail::forEachBand(count, points.count() + 1, [&](int begin, int end) {
        for (int k = begin; k < end; ++k) variances[k] = deskew_detail::projectionVariance(points, angles[k]);
    });

    AxisScan best{centre, -1};
    for (int k = 0; k < count; ++k) {
        if (variances[k] > best.variance) best = {angles[k], variances[k]};
    }
    return best;
}

double skewOfPoints(const InkPoints& points, const SkewDetectionOptions& options) {
    // Without ink every candidate ties at 0 and the search would drift to its first candidates
    // (-11.2 degrees), turning a blank page.
    if (points.count() == 0) return 0;
    if (options.scanRange && options.stepSize) return scanPoints(points, 0, *options.scanRange, *options.stepSize).angle;
    double best = 0;
    for (const SearchStage& stage : kSearchStages) best = scanPoints(points, best, stage.range, stage.step).angle;
    return best;
}

}  // namespace

InkMask buildInkMask(const std::uint8_t* rgba, int width, int height, int threshold) {
    InkMask mask{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height)};
    const int limit = 3 * threshold;
    for (std::size_t i = 0; i < mask.ink.size(); ++i) {
        const std::uint8_t* pixel = rgba + i * 4;
        mask.ink[i] = pixel[0] + pixel[1] + pixel[2] < limit ? 1 : 0;
    }
    return mask;
}

double calculateVariance(const InkMask& mask, double angle) {
    const double radians = angle * std::numbers::pi / 180;
    const double sine = std::sin(radians);
    const double cosine = std::cos(radians);
    const auto range = deskew_detail::profileRange(mask.width, mask.height, sine, cosine);
    std::vector<double> bins(range.bins, 0.0);
    const auto size = static_cast<long long>(bins.size());
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x < mask.width; ++x) {
            if (!mask.ink[static_cast<std::size_t>(y) * mask.width + x]) continue;
            const double t = x * sine + y * cosine;
            const double f = std::floor(t);
            const double r = t - f;
            const long long bin = static_cast<long long>(f) - range.lo;
            if (bin >= 0 && bin < size) bins[bin] += 1 - r;
            if (bin + 1 >= 0 && bin + 1 < size) bins[bin + 1] += r;
        }
    }
    return deskew_detail::binVariance(bins);
}

AxisScan scanAxisProjection(const InkMask& mask, double centre, double range, double step) {
    return scanPoints(deskew_detail::inkPointsOf(mask), centre, range, step);
}

double calculateSkewFromPixelData(const std::uint8_t* rgba, int width, int height,
                                  const SkewDetectionOptions& options) {
    return skewOfPoints(deskew_detail::inkPointsOf(rgba, width, height, options.threshold), options);
}

double calculateSkewFromInkMask(const InkMask& mask, const SkewDetectionOptions& options) {
    return skewOfPoints(deskew_detail::inkPointsOf(mask), options);
}

namespace {

// The ink of the page rendered `resolution` pixels wide, drawn while holding `drawing` when one
// is given. The searches read the ink alone: the raster is gone before they start.
InkPoints inkOfPage(PdfProxy& proxy, int pageNumber, const SkewDetectionOptions& options, const CancelToken& cancel,
                    std::mutex* drawing) {
    std::unique_lock<std::mutex> drawn;
    if (drawing) drawn = std::unique_lock(*drawing);
    Raster page = renderPageThumbnail(proxy, pageNumber, options.resolution, cancel);
    cancel.throwIfCancelled();
    return deskew_detail::inkPointsOf(page.pixels.data(), page.width, page.height, options.threshold);
}

// detectSkewAngle on a proxy, with the drawing as inkOfPage does it.
double measurePage(PdfProxy& proxy, int pageNumber, const SkewDetectionOptions& options, const CancelToken& cancel,
                   std::mutex* drawing) {
    try {
        return skewOfPoints(inkOfPage(proxy, pageNumber, options, cancel, drawing), options);
    } catch (const EngineError& error) {
        if (cancel.cancelled() && isCancellation(error)) throw;
        return 0;
    } catch (...) {
        return 0;
    }
}

}  // namespace

double detectSkewAngle(PdfProxy& proxy, int pageNumber, const SkewDetectionOptions& options, CancelToken cancel) {
    return measurePage(proxy, pageNumber, options, cancel, nullptr);
}

double detectSkewAngle(const Document& document, int pageNumber, const SkewDetectionOptions& options,
                       CancelToken cancel) {
    try {
        auto proxy = getPDFDocumentProxy(document);
        return detectSkewAngle(*proxy, pageNumber, options, cancel);
    } catch (const EngineError& error) {
        if (cancel.cancelled() && isCancellation(error)) throw;
        return 0;
    } catch (...) {
        return 0;
    }
}

std::vector<double> detectDocumentSkew(const std::vector<std::uint8_t>& pdf, const SkewDetectionOptions& options,
                                       CancelToken cancel, const Progress& progress) {
    // Its threads draw the same fonts at once: see DrawingBackend.
    std::vector<std::shared_ptr<PdfProxy>> proxies{PdfProxy::open(pdf, DrawingBackend::pixels)};
    const int pageCount = proxies.front()->pageCount();
    // One page is drawn at a time, its raster and the rasteriser's decoding of a scanned page's
    // image being the bulk of the memory, while the page drawn before is measured on every core:
    // two pages in flight keep the rasteriser and the passes busy on any core count.
    const unsigned threads = std::min(workerThreads(options.threads, pageCount), kPagesInFlight);
    while (proxies.size() < threads) proxies.push_back(proxies.front()->openAnother());
    std::mutex drawing;

    OrderedWork<double> work(threads, pageCount, static_cast<int>(threads),
                             [&](unsigned worker, int index, const CancelToken&) {
                                 return measurePage(*proxies[worker], index + 1, options, cancel, &drawing);
                             });
    std::vector<double> angles;
    for (int index = 0; index < pageCount; ++index) {
        angles.push_back(work.take(index));
        cancel.throwIfCancelled();
        if (progress) progress((index + 1) * 100 / pageCount);
    }
    return angles;
}

}  // namespace vellora::engine
