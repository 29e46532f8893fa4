/*
 * Compares two PDFs page by page as pictures. Each page pair is rendered at the same scale,
 * compared pixel by pixel within a colour tolerance, and every page with any changed pixel is
 * listed with a status and a changed share. Rendering and comparison run on worker threads, each
 * with its own openings of both documents, and results are taken back in page order, so the list
 * and the progress follow page numbers. When a sink for a difference PDF is given, each changed
 * page's rendering is painted with red where content went away and green where it arrived, and
 * those images are written as one PDF.
 */
#include "vellora/engine/compare/visual_compare.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/ordered_work.hpp"
#include "core/pdf_image.hpp"
#include "flatten/image_pdf_writer.hpp"
#include "vellora/engine/core/error.hpp"

namespace vellora::engine {

namespace {

// These are the values of PixelDifference::marks. A pixel gets kRemoved where the compared pixel
// is lighter than the base one, and kAdded where it is darker.
constexpr std::uint8_t kSame = 0;
constexpr std::uint8_t kRemoved = 1;
constexpr std::uint8_t kAdded = 2;

// White where a raster has no pixel, as the page's own background is.
constexpr std::uint8_t kWhite[4] = {255, 255, 255, 255};

// Returns null outside the raster, so a smaller raster reads as having no pixel there instead of
// indexing past its rows. Pixels are four bytes, and only the first three are ever compared.
const std::uint8_t* pixelAt(const Raster& raster, int x, int y) {
    if (x < 0 || y < 0 || x >= raster.width || y >= raster.height) return nullptr;
    return raster.row(y) + 4 * static_cast<std::size_t>(x);
}

// Two pixels are alike when each of the first three channels is within `limit`; the fourth channel
// is not looked at. With limit 25, (100,100,100) and (125,75,100) are alike, but (126,100,100) is
// not.
bool alike(const std::uint8_t* a, const std::uint8_t* b, int limit) {
    return std::abs(a[0] - b[0]) <= limit && std::abs(a[1] - b[1]) <= limit && std::abs(a[2] - b[2]) <= limit;
}

// Whether `colour` is found in `raster` within the 3 x 3 pixels around (x, y).
bool foundAround(const Raster& raster, int x, int y, const std::uint8_t* colour, int limit) {
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const std::uint8_t* near = pixelAt(raster, x + dx, y + dy);
            if (near && alike(near, colour, limit)) return true;
        }
    }
    return false;
}

// This is the sum of the three channels, from 0 to 765. It is only used to order two colours, so
// no channel weighting is needed.
int lightness(const std::uint8_t* pixel) { return pixel[0] + pixel[1] + pixel[2]; }

// The compared page (or the base's) with the marks painted over it.
Raster markedRaster(Raster shown, const PixelDifference& difference) {
    // The result is sized to the difference, which covers the larger of the two pages. The shown
    // page is copied row by row over its overlap only.
    Raster marked(difference.width, difference.height, 255);
    for (int y = 0; y < shown.height && y < marked.height; ++y) {
        std::copy_n(shown.row(y), 4 * static_cast<std::size_t>(std::min(shown.width, marked.width)), marked.row(y));
    }
    for (int y = 0; y < marked.height; ++y) {
        for (int x = 0; x < marked.width; ++x) {
            const std::uint8_t mark = difference.marks[static_cast<std::size_t>(y) * marked.width + x];
            if (mark == kSame) continue;
            std::uint8_t* pixel = marked.row(y) + 4 * static_cast<std::size_t>(x);
            // Removed pixels become (230, 0, 0) and added ones (0, 180, 0); the fourth byte keeps
            // the page's value.
            const std::uint8_t paint[3] = {static_cast<std::uint8_t>(mark == kRemoved ? 230 : 0),
                                           static_cast<std::uint8_t>(mark == kRemoved ? 0 : 180), 0};
            std::copy_n(paint, 3, pixel);
        }
    }
    return marked;
}

// What one page pair gives: its difference (if any) and, for the difference PDF, its image.
struct PagePair {
    // Empty when the pair showed no changed pixel; the collecting loop then skips the pair.
    std::optional<VisualPageDifference> difference;
    std::optional<FlateImage> image;
    // The viewport of the page the image came from; it is set only together with the image.
    ViewportSize size;
};

}  // namespace

// Pixels outside one raster count as white, so a blank area set against a missing area is not a
// change. With ignoreAntialiasing, a pixel is forgiven when each side's colour also appears within
// one pixel on the other raster, as happens with a shifted anti-aliased edge.
PixelDifference comparePixels(const Raster& base, const Raster& compare, const PixelComparisonOptions& options) {
    PixelDifference difference;
    difference.width = std::max(base.width, compare.width);
    difference.height = std::max(base.height, compare.height);
    difference.marks.assign(static_cast<std::size_t>(difference.width) * difference.height, kSame);
    // A tolerance of 0.1 gives floor(25.5) = 25 per channel. Values outside 0 to 1 are clamped
    // first.
    const int limit = static_cast<int>(std::floor(std::clamp(options.tolerance, 0.0, 1.0) * 255));
    for (int y = 0; y < difference.height; ++y) {
        for (int x = 0; x < difference.width; ++x) {
            const std::uint8_t* before = pixelAt(base, x, y);
            const std::uint8_t* after = pixelAt(compare, x, y);
            if (before && after && alike(before, after, limit)) continue;
            if (!before) before = kWhite;
            if (!after) after = kWhite;
            // This check is reached only when one side had no pixel, which is now compared as
            // white.
            if (alike(before, after, limit)) continue;
            if (options.ignoreAntialiasing && foundAround(compare, x, y, before, limit) && foundAround(base, x, y, after, limit)) {
                continue;
            }
            // A darker compared pixel means something was drawn, so it is marked added; a lighter
            // one is marked removed.
            difference.marks[static_cast<std::size_t>(y) * difference.width + x] =
                lightness(after) < lightness(before) ? kAdded : kRemoved;
            ++difference.changedPixels;
        }
    }
    return difference;
}

nlohmann::ordered_json visualComparisonJson(const VisualComparison& comparison) {
    nlohmann::ordered_json pages = nlohmann::ordered_json::array();
    for (const auto& page : comparison.pages) {
        pages.push_back({{"pageNumber", page.pageNumber}, {"status", page.status}, {"changedShare", page.changedShare}});
    }
    return {{"basePageCount", comparison.basePageCount},
            {"comparePageCount", comparison.comparePageCount},
            {"pages", pages}};
}

VisualComparison compareVisually(const PdfProxy& base, const PdfProxy& compare, const VisualCompareOptions& options,
                                 const ByteSink* differencePdf) {
    try {
        if (!(options.dpi >= 10 && options.dpi <= 600)) throw EngineError("the resolution must be from 10 to 600 dpi");
        VisualComparison comparison;
        comparison.basePageCount = base.pageCount();
        comparison.comparePageCount = compare.pageCount();
        // There is one pair per page of the longer document. The shorter side gives an empty
        // raster for its extra pages, so only the other side's non-white pixels count as changed
        // there.
        const int pairs = std::max(comparison.basePageCount, comparison.comparePageCount);
        const double scale = options.dpi / 72;
        // Each worker renders from openings of its own: a rasteriser document draws one page at a time.
        const unsigned threads = workerThreads(options.threads, pairs);
        std::vector<std::pair<std::shared_ptr<PdfProxy>, std::shared_ptr<PdfProxy>>> openings(threads);
        for (auto& [ownBase, ownCompare] : openings) {
            ownBase = base.openAnother();
            ownCompare = compare.openAnother();
        }
        const bool wantImages = differencePdf != nullptr;
        OrderedWork<PagePair> work(threads, pairs, static_cast<int>(2 * threads), [&](unsigned worker, int item, const CancelToken& stop) {
            // Work items count from 0 and pages from 1.
            const int page = item + 1;
            const bool inBase = page <= comparison.basePageCount;
            const bool inCompare = page <= comparison.comparePageCount;
            // Both tokens are checked before the costly renders: `stop` comes from the work queue
            // and `options.cancel` from the caller.
            stop.throwIfCancelled();
            options.cancel.throwIfCancelled();
            auto& [ownBase, ownCompare] = openings[worker];
            Raster before = inBase ? ownBase->render(page, fixedScale(scale), options.cancel) : Raster();
            Raster after = inCompare ? ownCompare->render(page, fixedScale(scale), options.cancel) : Raster();
            const PixelDifference difference = comparePixels(before, after, options.pixels);
            PagePair pair;
            // An unchanged page gives an empty pair, which the collecting loop skips.
            if (difference.changedPixels == 0) return pair;
            pair.difference = VisualPageDifference{page, !inBase ? "added" : !inCompare ? "missing" : "modified",
                                                   inBase && inCompare ? difference.changedShare() : 1.0};
            if (wantImages) {
                pair.size = (inCompare ? ownCompare : ownBase)->viewportSize(page);
                // The compared page is preferred, so the marks sit on the newer state; a missing
                // page falls back to the base rendering. The rasters are moved because nothing
                // reads them afterwards.
                pair.image = compressForPdf(markedRaster(inCompare ? std::move(after) : std::move(before), difference));
            }
            return pair;
        });
        std::vector<PagePair> marked;
        for (int item = 0; item < pairs; ++item) {
            // take is called for items in index order, so pages are listed and progress is
            // reported in page order even when workers finish out of order. After item index 2 of
            // 4 pairs, progress is lround(300.0 / 4) = 75.
            auto pair = work.take(item);
            if (options.progress) options.progress(static_cast<int>(std::lround((item + 1) * 100.0 / pairs)));
            if (!pair.difference) continue;
            comparison.pages.push_back(*pair.difference);
            if (wantImages) marked.push_back(std::move(pair));
        }
        // No PDF is written when nothing changed, even when a sink was given.
        if (wantImages && !marked.empty()) {
            ImagePdfWriter writer(*differencePdf, static_cast<int>(marked.size()));
            for (const auto& pair : marked) writer.addPage(pair.size, *pair.image);
            writer.finish();
        }
        return comparison;
    } catch (...) {
        rethrowWithPrefix("Failed to compare documents");
    }
}

}  // namespace vellora::engine
