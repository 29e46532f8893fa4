/*
 * Implements the render command: it checks the size options, loads the input once to check it,
 * lists the pages to draw, refuses output paths that would overwrite the input, and renders each
 * page to a PNG. Each page is rendered through a PdfProxy, either at a fixed thumbnail width or
 * with the scale options, then encoded and written atomically to the output pattern with %d
 * replaced by the page number. With more than one page and core, pages are shared among threads,
 * each with its own proxy, which take page indexes from a shared counter; the first exception
 * cancels the rest and is rethrown once every thread has ended.
 */
#include <algorithm>
#include <atomic>
#include <exception>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "arguments.hpp"
#include "commands.hpp"
#include "document_password.hpp"
#include "document_output.hpp"
#include "bridge/services/file_io.hpp"
#include "vellora/engine/core/pdf_service.hpp"

namespace vellora::cli {

namespace {

constexpr const char* kUsage = R"(Usage: vellora-cli render FILE --page N|all -o OUT.png [size options]

Renders pages to PNG images (opaque white background, annotations drawn).

  --page N|all        the page number (from 1), or every page
  -o, --output OUT    the PNG to write; with --page all it must contain %d,
                      which is replaced by the page number (page-%d.png)

Size options (without any, the scale is 1.5 pixels per point):
  --scale S           pixels per point; wins over --max-width and --max-height
  --max-width W       fit the page into W pixels wide ...
  --max-height H      ... and/or H pixels high; the fitted scale stays
                      between 0.5 and 2
  --thumb-width W     a thumbnail exactly W pixels wide (no scale limits);
                      not combined with the options above
)";

constexpr std::string_view kPagePlaceholder = "%d";

// When thumbnailWidth is set it takes the place of the render options; runRender refuses to
// combine the two.
struct RenderRequest {
    std::optional<int> thumbnailWidth;
    engine::RenderOptions options;
};

engine::Raster renderOne(engine::PdfProxy& proxy, int page, const RenderRequest& request,
                         const engine::CancelToken& cancel) {
    if (request.thumbnailWidth) {
        return engine::renderPageThumbnail(proxy, page, *request.thumbnailWidth, cancel);
    }
    return engine::renderPage(proxy, page, request.options, cancel);
}

// Only the first %d is replaced, so a pattern without one gives the same path for every page.
// Example: "page-%d.png" with page 3 gives "page-3.png".
std::string outputPath(const std::string& pattern, int page) {
    std::string path = pattern;
    if (const auto at = path.find(kPagePlaceholder); at != std::string::npos) {
        path.replace(at, kPagePlaceholder.size(), std::to_string(page));
    }
    return path;
}

void renderAndWrite(engine::PdfProxy& proxy, int page, const RenderRequest& request,
                    const std::string& outputPattern, const engine::CancelToken& cancel) {
    auto raster = renderOne(proxy, page, request, cancel);
    const auto png = engine::encodePng(raster, engine::PngSpeed::Fast);
    raster.release();
    bridge::writeFileAtomically(outputPath(outputPattern, page), png, bridge::Durability::Unsynced);
}

// Pages go to one proxy per core (a Poppler document renders on one thread at
// a time); each thread takes the next page, renders, encodes and writes it.
// The first failure stops the others. The proxies draw the file's own bytes,
// `document` loaded from them: they take what loading read and checked from it
// rather than parsing the bytes again, and share the bytes among themselves.
void renderPages(const std::vector<std::uint8_t>& bytes, const engine::Document& document,
                 const std::vector<int>& pages, const RenderRequest& request, const std::string& outputPattern) {
    // hardware_concurrency may return 0, so at least one core is assumed.
    const auto cores = std::max(1u, std::thread::hardware_concurrency());
    // There are never more threads than pages, so a single page is rendered on one thread.
    const auto threadCount = std::min<std::size_t>(cores, pages.size());
    // The first proxy is opened inside the document's QPDF read, and the worker threads open
    // theirs from it with openAnother.
    const auto first = document.readQpdf([&](QPDF& qpdf) { return engine::PdfProxy::openChecked(bytes, qpdf); });
    // With one thread, the pages are rendered in order on the first proxy with an unused cancel
    // token, and an exception propagates directly.
    if (threadCount == 1) {
        for (int page : pages) renderAndWrite(*first, page, request, outputPattern, {});
        return;
    }

    // next hands out page indexes, and next++ is atomic, so each index goes to exactly one thread.
    std::atomic<std::size_t> next{0};
    engine::CancelToken stop;
    std::mutex failureMutex;
    std::exception_ptr failure;
    auto work = [&] {
        try {
            auto proxy = first->openAnother();
            // A thread stops when the indexes run out or another thread has cancelled; stop is
            // also passed into rendering so a page in progress can see it.
            for (std::size_t i = next++; i < pages.size() && !stop.cancelled(); i = next++) {
                renderAndWrite(*proxy, pages[i], request, outputPattern, stop);
            }
        } catch (...) {
            std::lock_guard lock(failureMutex);
            // Only the first exception is kept; later ones, which may be caused by the
            // cancellation itself, are dropped.
            if (!failure) failure = std::current_exception();
            stop.cancel();
        }
    };
    std::vector<std::jthread> threads;
    for (std::size_t t = 0; t < threadCount; ++t) threads.emplace_back(work);
    // Clearing the vector joins every jthread, so failure is read only after all the work has
    // ended.
    threads.clear();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace

int runRender(const CommandArgs& args) {
    const Arguments arguments(
        args, withPasswordOptions({"--page", "-o", "--output", "--scale", "--max-width", "--max-height", "--thumb-width"}),
        {"--help", "-h"});
    if (arguments.flag("--help") || arguments.flag("-h")) {
        std::cout << kUsage << kPasswordUsage;
        return 0;
    }
    if (arguments.positional().size() != 1) throw UsageError("expected exactly one FILE");
    const auto pageArgument = arguments.value("--page");
    if (!pageArgument) throw UsageError("--page is required");
    const auto output = outputArgument(arguments, "OUT.png");
    const bool allPages = *pageArgument == "all";
    // The %d requirement for all pages is checked before the file is read.
    if (allPages && output.find(kPagePlaceholder) == std::string::npos) {
        throw UsageError("with --page all the output name must contain %d");
    }

    RenderRequest request;
    request.thumbnailWidth = arguments.integer("--thumb-width");
    request.options = {arguments.number("--max-width"), arguments.number("--max-height"),
                       arguments.number("--scale")};
    // A thumbnail has its own fixed width, so giving any of the scale options with it is a usage
    // error.
    if (request.thumbnailWidth &&
        (request.options.scale || request.options.maxWidth || request.options.maxHeight)) {
        throw UsageError("--thumb-width cannot be combined with --scale, --max-width or --max-height");
    }

    const std::string& input = arguments.positional().front();
    const auto bytes = readDocumentBytes(input, documentPassword(arguments));
    // Loading checks the document (protected, damaged or not a PDF); rendering
    // then opens the file's own bytes, with no need to write the document out again.
    const auto document = engine::loadPDF(bytes);
    std::vector<int> pages;
    if (allPages) {
        // Pages are numbered from 1 to the document's page count.
        for (int page = 1; page <= engine::getPageCount(*document); ++page) pages.push_back(page);
    } else {
        // Any value other than "all" is read as a single page number.
        pages.push_back(*arguments.integer("--page"));
    }
    // Every target path is checked against the input before any page is rendered, so a clash is
    // refused before anything is written.
    for (int page : pages) refuseOverwritingInputs(outputPath(output, page), {input});
    renderPages(bytes, *document, pages, request, output);
    return 0;
}

}  // namespace vellora::cli
