/*
 * Renders chosen PDF pages to JPEG or PNG and streams them into a stored ZIP archive. After the
 * options are checked, one PdfProxy is opened per worker thread, and OrderedWork draws and encodes
 * pages in parallel. The results are taken back strictly in page order, so archive entries and
 * progress follow that order. Any failure is rethrown with a common prefix, and one that comes
 * with a cancel becomes a single cancellation error.
 */
#include "vellora/engine/export_images/export_images.hpp"

#include <cmath>
#include <cstdio>
#include <memory>

#include "core/ordered_work.hpp"
#include "export_images/jpeg_encoding.hpp"
#include "vellora/engine/archive/stream_zipper.hpp"
#include "vellora/engine/core/error.hpp"
#include "vellora/engine/core/pdf_proxy.hpp"
#include "vellora/engine/core/png.hpp"

namespace vellora::engine {

namespace {

// Page numbers are 1-based; an empty pages list passes here and later means every page.
void checkOptions(const ExportImagesOptions& options, int pageCount) {
    if (options.dpi < 72 || options.dpi > 600) {
        throw EngineError("Invalid resolution: " + std::to_string(options.dpi) + ". Use 72 to 600 dpi");
    }
    if (options.format == ExportFormat::Jpeg && (options.quality < 1 || options.quality > 100)) {
        throw EngineError("Invalid quality: " + std::to_string(options.quality) + ". Use 1 to 100");
    }
    for (int page : options.pages) {
        if (page < 1 || page > pageCount) {
            throw EngineError("Invalid page number: " + std::to_string(page) + ". Document has " +
                              std::to_string(pageCount) + " pages.");
        }
    }
}

std::vector<std::uint8_t> encode(const Raster& raster, const ExportImagesOptions& options) {
    return options.format == ExportFormat::Jpeg ? encodeJpeg(raster, options.quality) : encodePng(raster, PngSpeed::Fast);
}

void exportAll(const std::vector<std::uint8_t>& pdfBytes, const ExportImagesOptions& options, const ByteSink& sink) {
    if (options.progress) options.progress(0);
    std::vector<std::shared_ptr<PdfProxy>> proxies{PdfProxy::open(pdfBytes)};
    const int pageCount = proxies.front()->pageCount();
    checkOptions(options, pageCount);
    std::vector<int> pages = options.pages;
    if (pages.empty()) {
        for (int page = 1; page <= pageCount; ++page) pages.push_back(page);
    }
    const int count = static_cast<int>(pages.size());
    while (proxies.size() < workerThreads(options.threads, count)) proxies.push_back(proxies.front()->openAnother());

    const CancelToken cancel = options.cancel;
    // Maps PDF points, 72 per inch, to pixels: 150 dpi gives 150 / 72, about 2.083.
    const double scale = options.dpi / 72.0;
    // The worker index picks proxies[worker], so each thread renders through its own proxy.
    const auto threads = static_cast<unsigned>(proxies.size());
    // Encoding runs on the drawing threads too; encoded pages wait a little for the archive.
    OrderedWork<std::vector<std::uint8_t>> draw(
        threads, count, 2 * static_cast<int>(threads),
        [&proxies, &pages, &options, scale, cancel](unsigned worker, int index, const CancelToken&) {
            Raster raster = proxies[worker]->render(pages[static_cast<std::size_t>(index)], fixedScale(scale), cancel);
            auto bytes = encode(raster, options);
            // The raster is freed before returning, so only encoded bytes are held while pages
            // wait for the archive.
            raster.release();
            return bytes;
        });
    // The pictures are compressed already: deflating them again gains nothing.
    StreamZipper zip(sink, ZipMethod::Store);
    for (int index = 0; index < count; ++index) {
        // Checked before each take, so a cancel stops the archive even when pages are already
        // drawn.
        cancel.throwIfCancelled();
        const auto image = draw.take(index);
        zip.addFile(exportedImageName(options.baseName, pages[static_cast<std::size_t>(index)], options.format), image);
        // Rounds to the nearest percent: with 3 pages the first reports lround(33.33) = 33 and the
        // last 100.
        if (options.progress) options.progress(static_cast<int>(std::lround((index + 1) * 100.0 / count)));
    }
    zip.finish();
}

}  // namespace

std::string exportedImageName(const std::string& baseName, int page, ExportFormat format) {
    char number[16];
    // Pads to three digits, so page 7 with base doc gives doc_page_007.png, while page 1234 keeps
    // all four digits.
    std::snprintf(number, sizeof number, "%03d", page);
    return baseName + "_page_" + number + (format == ExportFormat::Jpeg ? ".jpg" : ".png");
}

void exportPagesAsImages(const std::vector<std::uint8_t>& pdfBytes, const ExportImagesOptions& options, const ByteSink& sink) {
    try {
        options.cancel.throwIfCancelled();
        exportAll(pdfBytes, options, sink);
    } catch (const std::exception& error) {
        // A cancel can surface from a worker as some other error, so the token is consulted as
        // well.
        if (isCancellation(error) || options.cancel.cancelled()) throw EngineError("Operation cancelled");
        rethrowWithPrefix("Failed to export images");
    } catch (...) {
        rethrowWithPrefix("Failed to export images");
    }
}

}  // namespace vellora::engine
