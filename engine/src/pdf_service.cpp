/*
 * Public entry points for loading a Document and rendering its pages. Each one-shot render
 * serialises the document, opens a fresh PdfProxy on the bytes, renders one page and drops the
 * proxy. Failures come back with a message naming the page. renderPageFromProxy instead reuses a
 * proxy the caller keeps, and scaleRuleFor turns RenderOptions into the ScaleRule that picks each
 * page's scale.
 */
#include "vellora/engine/pdf_service.hpp"

#include <algorithm>
#include <limits>
#include <string>

#include "vellora/engine/error.hpp"

namespace vellora::engine {

namespace {

// The one-shot sequence: serialise, open a temporary proxy, render, destroy.
Raster renderOnce(const Document& document, int pageNumber, ScaleRule rule, CancelToken cancel) {
    // Checked before the document is serialised and a proxy is opened.
    cancel.throwIfCancelled();
    auto proxy = PdfProxy::open(document.serialize());
    return proxy->render(pageNumber, std::move(rule), std::move(cancel));
}

}  // namespace

ScaleRule scaleRuleFor(const RenderOptions& options) {
    // An explicit scale overrides maxWidth and maxHeight.
    if (options.scale) return fixedScale(*options.scale);
    // With no bound at all, every page uses the default scale.
    if (!options.maxWidth && !options.maxHeight) return fixedScale(kDefaultRenderScale);
    return [options](const ViewportSize& atScaleOne) {
        constexpr double unbounded = std::numeric_limits<double>::infinity();
        const double widthRatio = options.maxWidth ? *options.maxWidth / atScaleOne.width : unbounded;
        const double heightRatio = options.maxHeight ? *options.maxHeight / atScaleOne.height : unbounded;
        // The smaller ratio satisfies both bounds, and a missing bound never wins. With a 300 by
        // 300 box, a 600 by 800 page gives 0.5 and 0.375, so 0.375, which is then clamped to the
        // fit range.
        return std::clamp(std::min(widthRatio, heightRatio), kMinFitScale, kMaxFitScale);
    };
}

std::shared_ptr<Document> loadPDF(std::vector<std::uint8_t> bytes) { return Document::load(std::move(bytes)); }

int getPageCount(const Document& document) { return document.pageCount(); }

PageDimensions getPageDimensions(const Document& document, int pageNumber) {
    return document.pageDimensions(pageNumber);
}

Raster renderPage(const Document& document, int pageNumber, const RenderOptions& options, CancelToken cancel) {
    try {
        return renderOnce(document, pageNumber, scaleRuleFor(options), std::move(cancel));
    } catch (...) {
        rethrowWithPrefix("Failed to render page " + std::to_string(pageNumber));
    }
}

Raster renderPageThumbnail(const Document& document, int pageNumber, int width, CancelToken cancel) {
    try {
        return renderOnce(document, pageNumber, fitToWidth(width), std::move(cancel));
    } catch (...) {
        rethrowWithPrefix("Failed to render thumbnail for page " + std::to_string(pageNumber));
    }
}

Raster renderPageFromProxy(PdfProxy& proxy, int pageNumber, int width, CancelToken cancel) {
    // No prefix is added here; errors reach the caller as the proxy raises them.
    return proxy.render(pageNumber, fitToWidth(width), std::move(cancel));
}

std::shared_ptr<PdfProxy> getPDFDocumentProxy(const Document& document) {
    try {
        return PdfProxy::open(document.serialize());
    } catch (...) {
        rethrowWithPrefix("Failed to get PDF proxy");
    }
}

}  // namespace vellora::engine
