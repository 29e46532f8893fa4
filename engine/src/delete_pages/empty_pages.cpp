/*
 * Finds pages with little ink by rendering each page at a fixed width on several threads and
 * measuring the share of dark, visible pixels. Each worker has its own PdfProxy, opened from the
 * first one. OrderedWork hands back the verdicts in page order, so progress and cancellation are
 * handled on the calling thread. Failures get a fixed prefix, and any cancellation becomes one
 * fixed message.
 */
#include "vellora/engine/delete_pages/empty_pages.hpp"

#include <cmath>
#include <memory>

#include "core/ordered_work.hpp"
#include "vellora/engine/core/error.hpp"
#include "vellora/engine/core/pdf_proxy.hpp"

namespace vellora::engine {

namespace {

constexpr const char* kCancelled = "Empty page detection was cancelled";
constexpr const char* kFailure = "Failed to detect empty pages";
// Pixels with alpha of 10 or less count as background, however dark they are.
constexpr std::uint8_t kMinimumAlpha = 10;

std::vector<int> detect(const std::vector<std::uint8_t>& pdfBytes, const EmptyPageOptions& options) {
    if (options.analysisWidth < 1) throw EngineError("Invalid analysis width");
    if (options.progress) options.progress(0);
    // Its threads draw the same fonts at once: see DrawingBackend.
    std::vector<std::shared_ptr<PdfProxy>> proxies{PdfProxy::open(pdfBytes, DrawingBackend::pixels)};
    // More proxies are opened only up to workerThreads(options.threads, pageCount); the first
    // always exists.
    const int pageCount = proxies.front()->pageCount();
    while (proxies.size() < workerThreads(options.threads, pageCount)) proxies.push_back(proxies.front()->openAnother());

    const CancelToken cancel = options.cancel;
    const auto threads = static_cast<unsigned>(proxies.size());
    // A page's verdict is a few bytes, so each thread may run well ahead of the one taking them.
    OrderedWork<bool> measure(threads, pageCount, 8 * static_cast<int>(threads),
                              [&proxies, &options, cancel](unsigned worker, int index, const CancelToken&) {
                                  Raster raster = proxies[worker]->render(index + 1, fitToWidth(options.analysisWidth), cancel);
                                  const double density = analyzePageContentDensity(raster, options.brightnessThreshold,
                                                                                   options.contentThreshold);
                                  raster.release();
                                  // Passing the threshold lets analysis stop early: a result of 1
                                  // means the threshold was reached, which is never below it.
                                  return density < options.contentThreshold;
                              });
    std::vector<int> empty;
    for (int page = 1; page <= pageCount; ++page) {
        cancel.throwIfCancelled();
        // Verdicts are taken in page order, so the result comes out sorted.
        if (measure.take(page - 1)) empty.push_back(page);
        if (options.progress) options.progress(static_cast<int>(std::lround(page * 100.0 / pageCount)));
    }
    return empty;
}

}  // namespace

double analyzePageContentDensity(const Raster& raster, double brightnessThreshold, std::optional<double> contentThreshold) {
    const std::size_t total = static_cast<std::size_t>(raster.width) * static_cast<std::size_t>(raster.height);
    if (total == 0) return 0;
    // With threshold 0.02 and 10,000 pixels the limit is 200, and the 200th dark pixel returns 1
    // at once. With no threshold the limit is total + 1, which the count can never reach, so the
    // exact share is returned.
    const double limit = contentThreshold ? std::ceil(static_cast<double>(total) * *contentThreshold)
                                          : static_cast<double>(total) + 1;
    // mean(r, g, b) < b  <=>  r + g + b < 3b, without dividing every pixel.
    const double darkSum = 3 * brightnessThreshold;
    const std::uint8_t* pixel = raster.pixels.data();
    std::size_t count = 0;
    for (std::size_t index = 0; index < total; ++index, pixel += 4) {
        // Four bytes per pixel, with alpha in the fourth.
        const int sum = pixel[0] + pixel[1] + pixel[2];
        if (sum < darkSum && pixel[3] > kMinimumAlpha && static_cast<double>(++count) >= limit) return 1;
    }
    return static_cast<double>(count) / static_cast<double>(total);
}

std::vector<int> detectEmptyPages(const std::vector<std::uint8_t>& pdfBytes, const EmptyPageOptions& options) {
    try {
        options.cancel.throwIfCancelled();
        return detect(pdfBytes, options);
    } catch (const std::exception& error) {
        // Any failure once the token is cancelled is reported as cancellation, because cancelling
        // can surface as some other error.
        if (isCancellation(error) || options.cancel.cancelled()) throw EngineError(kCancelled);
        rethrowWithPrefix(kFailure);
    } catch (...) {
        rethrowWithPrefix(kFailure);
    }
}

std::vector<int> detectEmptyPages(const Document& document, const EmptyPageOptions& options) {
    std::vector<std::uint8_t> bytes;
    try {
        // Detection works from bytes because each worker opens its own proxy from them.
        bytes = document.serialize();
    } catch (...) {
        rethrowWithPrefix(kFailure);
    }
    return detectEmptyPages(bytes, options);
}

}  // namespace vellora::engine
