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

// Draws the pictures of the areas over the page, after `draws` (the page's own further pictures).
void burnAreas(QPDF& qpdf, QPDFPageObjectHelper& page, const PageFrame& frame, PdfProxy& proxy, int pageNumber,
               const std::vector<EffectArea>& areas, double scale, const CancelToken& cancel, SharedObjects& shared,
               std::string draws) {
    QPDFObjectHandle resources;
    int suffix = 1;
    for (const auto& area : areas) {
        const DisplayedRect shown = displayedRect(frame, area);
        // An area too large for the pixel budget at this quality (a poster page taken whole) is
        // drawn at the finest scale within it, as flattening draws such pages; it is placed by
        // its size in points, whatever its pixels.
        const double areaScale = withinPixelBudget(scale)(ViewportSize{.width = shown.width, .height = shown.height});
        const PixelRect pixels = pixelRect(shown, areaScale);
        if (pixels.width < 1 || pixels.height < 1) continue;
        auto image = areaImage(qpdf, composedArea(proxy, pageNumber, area, pixels, areaScale, cancel), shared);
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

// Paints the areas white in a render of the page whose top-left pixel is `origin`, so that
// nothing under them survives in the pixels either.
void paintAreasWhite(Raster& raster, const PixelRect& origin, const PageFrame& frame,
                     const std::vector<EffectArea>& areas, double scale) {
    for (const auto& area : areas) {
        const PixelRect pixels = pixelRect(displayedRect(frame, area), scale);
        const int top = pixels.top - origin.top;
        const int left = pixels.left - origin.left;
        for (int y = std::max(0, top); y < std::min(raster.height, top + pixels.height + 1); ++y) {
            for (int x = std::max(0, left); x < std::min(raster.width, left + pixels.width + 1); ++x) {
                std::uint8_t* pixel = raster.row(y) + 4 * static_cast<std::size_t>(x);
                pixel[0] = pixel[1] = pixel[2] = pixel[3] = 255;
            }
        }
    }
}

// The page as one image of itself, rendered from the original, with the areas painted out.
void flattenPage(QPDF& qpdf, QPDFPageObjectHelper& page, const PageFrame& frame, PdfProxy& proxy, int pageNumber,
                 const std::vector<EffectArea>& areas, double scale, const CancelToken& cancel) {
    Raster raster = proxy.render(pageNumber, fixedScale(scale), cancel);
    paintAreasWhite(raster, PixelRect{}, frame, areas, scale);
    EffectArea whole;
    const auto image = embedImage(qpdf, compressForPdf(std::move(raster)));
    redaction::replacePageWithImage(qpdf, page, image, imagePlacement(frame, coveringWholePage(whole, frame)));
}

// The box without the sides that an area covers across its whole height or width (a glyph cut
// by an area's edge needs redrawing only beyond that edge).
redaction::PageBox trimmedBy(redaction::PageBox box, const std::vector<redaction::PageBox>& areas) {
    for (const auto& area : areas) {
        if (area.lly <= box.lly && area.ury >= box.ury) {
            if (area.llx <= box.llx && area.urx > box.llx) box.llx = std::min(area.urx, box.urx);
            if (area.urx >= box.urx && area.llx < box.urx) box.urx = std::max(area.llx, box.llx);
        }
        if (area.llx <= box.llx && area.urx >= box.urx) {
            if (area.lly <= box.lly && area.ury > box.lly) box.lly = std::min(area.ury, box.ury);
            if (area.ury >= box.ury && area.lly < box.ury) box.ury = std::max(area.lly, box.lly);
        }
    }
    return box;
}

// The boxes widened (a glyph's ink may reach past its box), cut to the visible box and to what
// the areas leave of them, and joined where they overlap, so that a line cut by an area's edge
// is redrawn as one picture.
std::vector<redaction::PageBox> joinedBoxes(const std::vector<redaction::PageBox>& boxes,
                                            const std::vector<redaction::PageBox>& areas, const PageFrame& frame) {
    auto join = [](redaction::PageBox& a, const redaction::PageBox& b) {
        a = {std::min(a.llx, b.llx), std::min(a.lly, b.lly), std::max(a.urx, b.urx), std::max(a.ury, b.ury)};
    };
    std::vector<redaction::PageBox> joined;
    for (const auto& box : boxes) {
        const double margin = 0.25 * std::max(box.urx - box.llx, box.ury - box.lly);
        const redaction::PageBox seen = trimmedBy(
            {std::max(box.llx - margin, frame.left), std::max(box.lly - margin, frame.bottom),
             std::min(box.urx + margin, frame.left + frame.width), std::min(box.ury + margin, frame.bottom + frame.height)},
            areas);
        if (seen.llx < seen.urx && seen.lly < seen.ury) joined.push_back(seen);
    }
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < joined.size(); ++i) {
            for (std::size_t j = i + 1; j < joined.size();) {
                const auto& a = joined[i];
                const auto& b = joined[j];
                if (a.llx > b.urx || b.llx > a.urx || a.lly > b.ury || b.lly > a.ury) {
                    ++j;
                    continue;
                }
                join(joined[i], b);
                joined.erase(joined.begin() + static_cast<std::ptrdiff_t>(j));
                merged = true;
            }
        }
    }
    return joined;
}

// The pixels of `raster` in the rectangle `width` x `height` whose top-left pixel is (left, top).
Raster cutOut(const Raster& raster, int left, int top, int width, int height) {
    Raster piece(width, height);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* from = raster.row(top + y) + 4 * static_cast<std::size_t>(left);
        std::copy_n(from, 4 * static_cast<std::size_t>(width), piece.row(y));
    }
    return piece;
}

// Pictures of the original page over the parts of `lost` outside the areas (what redaction took
// out whole for meeting an area, such as a glyph across its edge), the areas painted out in
// them: the page beyond the areas looks as it did. Returns the content that draws them.
std::string redrawOutside(QPDF& qpdf, QPDFPageObjectHelper& page, const PageFrame& frame, PdfProxy& proxy,
                          int pageNumber, const std::vector<EffectArea>& areas,
                          const std::vector<redaction::PageBox>& areasOnPage,
                          const std::vector<redaction::PageBox>& lost, double scale, const CancelToken& cancel) {
    struct Part {
        EffectArea placed;
        PixelRect pixels;
    };
    std::vector<Part> parts;
    PixelRect span;
    for (const auto& box : joinedBoxes(lost, areasOnPage, frame)) {
        EffectArea part;
        part.x = box.llx - frame.left;
        part.y = box.lly - frame.bottom;
        part.width = box.urx - box.llx;
        part.height = box.ury - box.lly;
        const PixelRect pixels = pixelRect(displayedRect(frame, part), scale);
        if (pixels.width < 1 || pixels.height < 1) continue;
        // Placed on whole pixels, the picture shows at this scale exactly as the page did.
        part = areaOfDisplayed(frame, DisplayedRect{pixels.left / scale, pixels.top / scale, pixels.width / scale,
                                                    pixels.height / scale});
        if (parts.empty()) {
            span = pixels;
        } else {
            const int right = std::max(span.left + span.width, pixels.left + pixels.width);
            const int bottom = std::max(span.top + span.height, pixels.top + pixels.height);
            span.left = std::min(span.left, pixels.left);
            span.top = std::min(span.top, pixels.top);
            span.width = right - span.left;
            span.height = bottom - span.top;
        }
        parts.push_back({part, pixels});
    }
    if (parts.empty()) return {};
    // One render of the region all pieces lie in, however many glyphs the areas cut: a render
    // at an offset of whole pixels shows them exactly as a render of each piece would.
    Raster spanned = proxy.renderRegion(pageNumber, scale, span, cancel);
    paintAreasWhite(spanned, span, frame, areas, scale);
    std::string draws;
    auto resources = ownResources(page, "/XObject");
    int suffix = 1;
    for (const auto& [placed, pixels] : parts) {
        Raster picture = cutOut(spanned, pixels.left - span.left, pixels.top - span.top, pixels.width, pixels.height);
        const std::string name = resources.getUniqueResourceName("/VelloraRestored", suffix);
        resources.getKey("/XObject").replaceKey(name, embedImage(qpdf, compressForPdf(std::move(picture))));
        draws += drawImage(imagePlacement(frame, placed), name);
    }
    return draws;
}

// Takes out what lies under the areas; a page that cannot be redacted with certainty is flattened.
// Returns the content that redraws the page beyond the areas where redaction took more.
std::string redactAreas(QPDF& qpdf, QPDFPageObjectHelper& page, const PageFrame& frame, PdfProxy& proxy,
                        int pageNumber, const std::vector<EffectArea>& areas, const ProcessPdfOptions& options) {
    std::vector<redaction::PageBox> boxes;
    for (const auto& area : areas) {
        if (area.width > 0 && area.height > 0) boxes.push_back(onPage(frame, area));
    }
    redaction::PageRedaction redacted;
    try {
        redacted = redaction::redactPage(qpdf, page, boxes);
    } catch (const std::exception&) {
        // Unsafe content, or objects QPDF cannot read: either way the page's words must not
        // survive under the areas.
        flattenPage(qpdf, page, frame, proxy, pageNumber, areas, options.scale, options.cancel);
        if (options.pageFlattened) options.pageFlattened(pageNumber);
        return {};
    }
    if (redacted.reachingOut.empty()) return {};
    return redrawOutside(qpdf, page, frame, proxy, pageNumber, areas, boxes, redacted.reachingOut, options.scale,
                         options.cancel);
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
    if (areas.empty() && !options.removeHiddenData) {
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
            if (options.redact) moveInheritedResourcesToPages(qpdf, pages);

            SharedObjects shared;
            report(options, 0);
            for (int i = 0; i < count; ++i) {
                if (cancel.cancelled()) throw EngineError(kCancelled);
                const auto placed = areasForPage(i, areas, frames, options.applyToAllPages);
                if (!placed.empty()) {
                    const std::string restored =
                        options.redact ? redactAreas(qpdf, pages[i], frames[i], *proxy, i + 1, placed, options) : "";
                    burnAreas(qpdf, pages[i], frames[i], *proxy, i + 1, placed, options.scale, cancel, shared, restored);
                }
                report(options, (i + 1) * 100 / count);
            }
            if (options.removeHiddenData) {
                const std::optional<redaction::TextFinder> terms =
                    options.searchedTerms.empty() ? std::nullopt
                                                  : std::optional<redaction::TextFinder>(options.searchedTerms);
                const auto removed = redaction::removeHiddenData(qpdf, terms ? &*terms : nullptr);
                if (options.hiddenDataRemoved) options.hiddenDataRemoved(removed);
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
