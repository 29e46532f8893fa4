#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cmath>
#include <locale>
#include <map>
#include <optional>
#include <sstream>

#include "core/page_geometry.hpp"
#include "core/page_resources.hpp"
#include "core/pdf_image.hpp"
#include "core/pdf_writing.hpp"
#include "area_raster.hpp"
#include "vellora/engine/core/document.hpp"
#include "vellora/engine/core/error.hpp"
#include "vellora/engine/pipeline/rect_effect_service.hpp"
#include "vellora/engine/redaction/redact_page.hpp"

namespace vellora::engine {

namespace {

constexpr const char* kCancelled = "Blurred operation cancelled";

int quarterTurns(QPDFPageObjectHelper& page) {
    QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
    const long turn = rotate.isNumber() ? std::lround(rotate.getNumericValue()) : 0;
    return static_cast<int>(((turn % 360) + 360) % 360 / 90 * 90);
}

PageFrame frameOf(QPDFPageObjectHelper& page) {
    const auto box = visibleBoxOf(page);
    return PageFrame{box.llx, box.lly, box.urx - box.llx, box.ury - box.lly, quarterTurns(page)};
}

std::string drawImage(const std::array<double, 6>& matrix, const std::string& name) {
    std::ostringstream content;
    content.imbue(std::locale::classic());
    content.precision(10);
    content << "q";
    for (double value : matrix) content << ' ' << (std::abs(value) < 1e-9 ? 0.0 : value);
    content << " cm " << name << " Do Q\n";
    return content.str();
}

// The areas drawn on one page, as they are placed there.
std::vector<EffectArea> areasForPage(int index, const std::vector<EffectArea>& areas,
                                     const std::vector<PageFrame>& frames, bool applyToAllPages) {
    std::vector<EffectArea> placed;
    for (const auto& area : areas) {
        if (area.fullPage) {
            if (applyToAllPages || area.page == index) placed.push_back(coveringWholePage(area, frames[index]));
        } else if (!applyToAllPages) {
            if (area.page == index) placed.push_back(area);
        } else if (area.page == index || area.page < 0 || area.page >= static_cast<int>(frames.size())) {
            placed.push_back(area);  // its own page, or one the document lacks: unmapped
        } else {
            const PageFrame& from = frames[area.page];
            const PageFrame& to = frames[index];
            placed.push_back(adjustAreaCoordinates(area, from.width, from.height, to.width, to.height));
        }
    }
    return placed;
}

// Objects every page can share: the stream that opens a saved state before a page's content,
// and the one-pixel pictures of one colour (a cutout without its frame says the same in one
// pixel stretched over the area as in a page of zeros, and one object serves every such area).
struct SharedObjects {
    QPDFObjectHandle openState;
    std::map<std::array<std::uint8_t, 4>, QPDFObjectHandle> uniformImages;
};

std::optional<std::array<std::uint8_t, 4>> uniformColour(const Raster& raster) {
    const std::size_t size = raster.pixels.size();
    if (size < 4) return std::nullopt;
    const std::uint8_t* p = raster.pixels.data();
    for (std::size_t i = 4; i < size; ++i) {
        if (p[i] != p[i % 4]) return std::nullopt;
    }
    return std::array<std::uint8_t, 4>{p[0], p[1], p[2], p[3]};
}

QPDFObjectHandle areaImage(QPDF& qpdf, Raster picture, SharedObjects& shared) {
    const auto colour = uniformColour(picture);
    if (!colour) return embedImage(qpdf, compressForPdf(std::move(picture)));
    auto& image = shared.uniformImages[*colour];
    if (!image.isInitialized()) {
        Raster pixel(1, 1);
        std::copy(colour->begin(), colour->end(), pixel.pixels.begin());
        image = embedImage(qpdf, compressForPdf(std::move(pixel)));
    }
    return image;
}

void burnAreas(QPDF& qpdf, QPDFPageObjectHelper& page, const PageFrame& frame, PdfProxy& proxy, int pageNumber,
               const std::vector<EffectArea>& areas, double scale, const CancelToken& cancel, SharedObjects& shared) {
    std::string draws;
    QPDFObjectHandle resources;
    int suffix = 1;
    for (const auto& area : areas) {
        const PixelRect pixels = pixelRect(displayedRect(frame, area), scale);
        if (pixels.width < 1 || pixels.height < 1) continue;
        auto image = areaImage(qpdf, composedArea(proxy, pageNumber, area, pixels, scale, cancel), shared);
        if (!resources.isInitialized()) resources = ownResources(page, "/XObject");
        const std::string name = resources.getUniqueResourceName("/VelloraArea", suffix);
        resources.getKey("/XObject").replaceKey(name, image);
        draws += drawImage(imagePlacement(frame, area), name);
    }
    if (draws.empty()) return;
    // The page's own content runs in a saved state, so whatever it leaves set
    // does not move or tint the pictures drawn after it.
    if (!shared.openState.isInitialized()) shared.openState = qpdf.newStream("q\n");
    page.addPageContents(shared.openState, true);
    page.addPageContents(qpdf.newStream("Q\n" + draws), false);
}

redaction::PageBox onPage(const PageFrame& frame, const EffectArea& area) {
    return {frame.left + area.x, frame.bottom + area.y, frame.left + area.x + area.width,
            frame.bottom + area.y + area.height};
}

// The page as one image of itself, rendered from the original, with the areas painted white in
// it before it is stored, so that nothing under them survives in the pixels either.
void flattenPage(QPDF& qpdf, QPDFPageObjectHelper& page, const PageFrame& frame, PdfProxy& proxy, int pageNumber,
                 const std::vector<EffectArea>& areas, double scale, const CancelToken& cancel) {
    Raster raster = proxy.render(pageNumber, fixedScale(scale), cancel);
    for (const auto& area : areas) {
        const PixelRect pixels = pixelRect(displayedRect(frame, area), scale);
        for (int y = std::max(0, pixels.top); y < std::min(raster.height, pixels.top + pixels.height + 1); ++y) {
            for (int x = std::max(0, pixels.left); x < std::min(raster.width, pixels.left + pixels.width + 1); ++x) {
                std::uint8_t* pixel = raster.row(y) + 4 * static_cast<std::size_t>(x);
                pixel[0] = pixel[1] = pixel[2] = pixel[3] = 255;
            }
        }
    }
    EffectArea whole;
    const auto image = embedImage(qpdf, compressForPdf(std::move(raster)));
    redaction::replacePageWithImage(qpdf, page, image, imagePlacement(frame, coveringWholePage(whole, frame)));
}

// Takes out what lies under the areas; a page that cannot be redacted with certainty is flattened.
void redactAreas(QPDF& qpdf, QPDFPageObjectHelper& page, const PageFrame& frame, PdfProxy& proxy, int pageNumber,
                 const std::vector<EffectArea>& areas, const ProcessPdfOptions& options) {
    std::vector<redaction::PageBox> boxes;
    for (const auto& area : areas) {
        if (area.width > 0 && area.height > 0) boxes.push_back(onPage(frame, area));
    }
    try {
        redaction::redactPage(qpdf, page, boxes);
    } catch (const std::exception&) {
        // Unsafe content, or objects QPDF cannot read: either way the page's words must not
        // survive under the areas.
        flattenPage(qpdf, page, frame, proxy, pageNumber, areas, options.scale, options.cancel);
        if (options.pageFlattened) options.pageFlattened(pageNumber);
    }
}

void setMetadata(QPDF& qpdf, const ProcessPdfOptions& options) {
    if (options.author) setDocumentInfo(qpdf, "/Author", *options.author);
    if (options.producer) setDocumentInfo(qpdf, "/Producer", *options.producer);
}

std::vector<std::uint8_t> save(QPDF& qpdf) {
    QPDFWriter writer(qpdf);
    writer.setOutputMemory();
    // Outputs are never encrypted, also those of a document protected by an owner password only.
    writer.setPreserveEncryption(false);
    // Streams are copied as they are: the pages left alone stay byte for byte the same.
    writer.setDecodeLevel(qpdf_dl_none);
    writer.setCompressStreams(false);
    writer.write();
    const auto buffer = writer.getBufferSharedPointer();
    return {buffer->getBuffer(), buffer->getBuffer() + buffer->getSize()};
}

void report(const ProcessPdfOptions& options, int percent) {
    if (options.progress) options.progress(percent);
}

}  // namespace

std::vector<std::uint8_t> processPDF(const std::vector<std::uint8_t>& pdfBytes, const std::vector<EffectArea>& areas,
                                     const ProcessPdfOptions& options) {
    if (areas.empty()) {
        report(options, 100);
        return pdfBytes;
    }
    const CancelToken& cancel = options.cancel;
    if (!std::isfinite(options.scale) || options.scale <= 0) throw EngineError("Invalid render scale");
    const auto document = Document::load(pdfBytes);
    const auto proxy = PdfProxy::open(pdfBytes);
    try {
        return document->withQpdf([&](QPDF& qpdf) {
            auto pages = QPDFPageDocumentHelper(qpdf).getAllPages();
            const int count = static_cast<int>(pages.size());
            std::vector<PageFrame> frames;
            for (auto& page : pages) frames.push_back(frameOf(page));

            SharedObjects shared;
            report(options, 0);
            for (int i = 0; i < count; ++i) {
                if (cancel.cancelled()) throw EngineError(kCancelled);
                const auto placed = areasForPage(i, areas, frames, options.applyToAllPages);
                if (!placed.empty() && options.redact) redactAreas(qpdf, pages[i], frames[i], *proxy, i + 1, placed, options);
                if (!placed.empty()) {
                    burnAreas(qpdf, pages[i], frames[i], *proxy, i + 1, placed, options.scale, cancel, shared);
                }
                report(options, (i + 1) * 100 / count);
            }
            setMetadata(qpdf, options);
            auto bytes = save(qpdf);
            report(options, 100);
            return bytes;
        });
    } catch (const std::exception& error) {
        if (isCancellation(error) || cancel.cancelled()) throw EngineError(kCancelled);
        throw;
    }
}

}  // namespace vellora::engine
