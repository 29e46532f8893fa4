#include "vellora/engine/core/pdf_service.hpp"

#include <algorithm>
#include <limits>
#include <string>

#include "vellora/engine/core/error.hpp"

namespace vellora::engine {

namespace {

std::string renderPagePrefix(int pageNumber) { return "Failed to render page " + std::to_string(pageNumber); }

std::string thumbnailPrefix(int pageNumber) {
    return "Failed to render thumbnail for page " + std::to_string(pageNumber);
}

// The document in the rasteriser. Loading has checked its structure already, so the proxy reads
// its page facts from the document's object model rather than parsing the bytes once more. Should
// the rasteriser count other pages in the loaded bytes than the document holds, it reads the
// document as written instead, so that page N is the document's page N.
std::shared_ptr<PdfProxy> proxyOf(const Document& document) {
    auto open = [&document](std::vector<std::uint8_t> bytes) {
        return document.readQpdf([&](QPDF& qpdf) { return PdfProxy::openChecked(std::move(bytes), qpdf); });
    };
    auto proxy = open(document.rasteriserBytes());
    if (proxy->pageCount() == document.pageCount()) return proxy;
    return open(document.serialize());
}

// A one-shot render works on a temporary proxy, destroyed once the raster is made.
std::shared_ptr<PdfProxy> temporaryProxy(const Document& document, const CancelToken& cancel,
                                         const std::string& failurePrefix) {
    try {
        cancel.throwIfCancelled();
        return proxyOf(document);
    } catch (...) {
        rethrowWithPrefix(failurePrefix);
    }
}

}  // namespace

ScaleRule scaleRuleFor(const RenderOptions& options) {
    if (options.scale) return fixedScale(*options.scale);
    if (!options.maxWidth && !options.maxHeight) return fixedScale(kDefaultRenderScale);
    return [options](const ViewportSize& atScaleOne) {
        constexpr double unbounded = std::numeric_limits<double>::infinity();
        const double widthRatio = options.maxWidth ? *options.maxWidth / atScaleOne.width : unbounded;
        const double heightRatio = options.maxHeight ? *options.maxHeight / atScaleOne.height : unbounded;
        return std::clamp(std::min(widthRatio, heightRatio), kMinFitScale, kMaxFitScale);
    };
}

std::shared_ptr<Document> loadPDF(std::vector<std::uint8_t> bytes) { return Document::load(std::move(bytes)); }

int getPageCount(const Document& document) { return document.pageCount(); }

PageDimensions getPageDimensions(const Document& document, int pageNumber) {
    return document.pageDimensions(pageNumber);
}

Raster renderPage(PdfProxy& proxy, int pageNumber, const RenderOptions& options, CancelToken cancel) {
    try {
        return proxy.render(pageNumber, scaleRuleFor(options), std::move(cancel));
    } catch (...) {
        rethrowWithPrefix(renderPagePrefix(pageNumber));
    }
}

Raster renderPageThumbnail(PdfProxy& proxy, int pageNumber, int width, CancelToken cancel) {
    try {
        return proxy.render(pageNumber, fitToWidth(width), std::move(cancel));
    } catch (...) {
        rethrowWithPrefix(thumbnailPrefix(pageNumber));
    }
}

Raster renderPage(const Document& document, int pageNumber, const RenderOptions& options, CancelToken cancel) {
    auto proxy = temporaryProxy(document, cancel, renderPagePrefix(pageNumber));
    return renderPage(*proxy, pageNumber, options, std::move(cancel));
}

Raster renderPageThumbnail(const Document& document, int pageNumber, int width, CancelToken cancel) {
    auto proxy = temporaryProxy(document, cancel, thumbnailPrefix(pageNumber));
    return renderPageThumbnail(*proxy, pageNumber, width, std::move(cancel));
}

Raster renderPageFromProxy(PdfProxy& proxy, int pageNumber, int width, CancelToken cancel) {
    return proxy.render(pageNumber, fitToWidth(width), std::move(cancel));
}

std::shared_ptr<PdfProxy> getPDFDocumentProxy(const Document& document) {
    try {
        return proxyOf(document);
    } catch (...) {
        rethrowWithPrefix("Failed to get PDF proxy");
    }
}

}  // namespace vellora::engine
