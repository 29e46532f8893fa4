#include "vellora/engine/flatten/flatten.hpp"

#include <cmath>
#include <string>

#include "core/pdf_image.hpp"
#include "image_pdf_writer.hpp"
#include "core/ordered_work.hpp"
#include "vellora/engine/core/error.hpp"
#include "vellora/engine/core/pdf_proxy.hpp"
#include "vellora/engine/core/raster_budget.hpp"

namespace vellora::engine {

namespace {

constexpr const char* kCancelled = "Flatten operation was cancelled";

void flatten(const std::vector<std::uint8_t>& pdfBytes, const ByteSink& sink, const FlattenOptions& options) {
    const double scale = options.scale;
    if (!std::isfinite(scale) || scale <= 0) throw EngineError("Invalid render scale");

    // Drawn through Cairo: the pixel backend takes minutes over large colour-managed images
    // (a 4032 x 2268 photo with an ICC profile), far past what a user waits for.
    std::vector<std::shared_ptr<PdfProxy>> proxies{PdfProxy::open(pdfBytes)};
    const int pageCount = proxies.front()->pageCount();
    const std::vector<ViewportSize> sizes = proxies.front()->viewportSizes();
    const ScaleRule rule = withinPixelBudget(scale);
    // Each thread renders through a rasteriser document of its own, a few pages ahead at most,
    // and no more pages at once than their full-resolution rasters fit the budget.
    const unsigned cores = workerThreads(options.threads, pageCount);
    const PagesInFlight inFlight =
        pagesInFlight(cores, 2 * static_cast<int>(cores), largestRasterBytes(sizes, rule));
    while (proxies.size() < inFlight.threads) proxies.push_back(proxies.front()->openAnother());

    const CancelToken cancel = options.cancel;
    OrderedWork<FlateImage> renderer(inFlight.threads, pageCount, inFlight.window,
                                     [&proxies, &rule, cancel](unsigned worker, int index, const CancelToken&) {
                                         return compressForPdf(proxies[worker]->render(index + 1, rule, cancel));
                                     });

    if (options.progress) options.progress(0);
    ImagePdfWriter writer(sink, pageCount);
    for (int n = 1; n <= pageCount; ++n) {
        // The workers may have drawn every page before a cancel arrives: it must stop the
        // writing too, or a cancelled run would end in a saved file.
        cancel.throwIfCancelled();
        writer.addPage(sizes[n - 1], renderer.take(n - 1));
        if (options.progress) options.progress(n * 100 / pageCount);
    }
    writer.finish();
    if (options.progress) options.progress(100);
}

}  // namespace

void flattenPDF(const std::vector<std::uint8_t>& pdfBytes, const ByteSink& sink, const FlattenOptions& options) {
    try {
        options.cancel.throwIfCancelled();
        flatten(pdfBytes, sink, options);
    } catch (const std::exception& error) {
        if (isCancellation(error) || options.cancel.cancelled()) throw EngineError(kCancelled);
        rethrowWithPrefix("Failed to flatten PDF");
    } catch (...) {
        rethrowWithPrefix("Failed to flatten PDF");
    }
}

std::vector<std::uint8_t> flattenPDF(const std::vector<std::uint8_t>& pdfBytes, const FlattenOptions& options) {
    std::vector<std::uint8_t> out;
    flattenPDF(pdfBytes, [&out](const std::uint8_t* data, std::size_t size) { out.insert(out.end(), data, data + size); },
               options);
    return out;
}

std::vector<std::uint8_t> flattenPDF(const Document& document, const FlattenOptions& options) {
    std::vector<std::uint8_t> bytes;
    try {
        bytes = document.serialize();
    } catch (...) {
        rethrowWithPrefix("Failed to flatten PDF");
    }
    return flattenPDF(bytes, options);
}

}  // namespace vellora::engine
