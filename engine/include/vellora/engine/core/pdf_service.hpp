#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "vellora/engine/core/document.hpp"
#include "vellora/engine/core/pdf_proxy.hpp"
#include "vellora/engine/core/png.hpp"
#include "vellora/engine/core/raster.hpp"

// The document service every tool goes through: loading, page sizes and
// rendering. Each one-shot render serialises the document and renders from a
// temporary proxy of its own, so concurrent calls never share rasteriser state.
namespace vellora::engine {

struct RenderOptions {
    std::optional<double> maxWidth;
    std::optional<double> maxHeight;
    std::optional<double> scale;
};

inline constexpr double kDefaultRenderScale = 1.5;
inline constexpr double kMinFitScale = 0.5;
inline constexpr double kMaxFitScale = 2.0;
inline constexpr int kDefaultThumbnailWidth = 150;

// An explicit scale wins; else the box fit min(W/w, H/h) clamped to 0.5..2;
// else 1.5.
ScaleRule scaleRuleFor(const RenderOptions& options);

std::shared_ptr<Document> loadPDF(std::vector<std::uint8_t> bytes);
int getPageCount(const Document& document);
PageDimensions getPageDimensions(const Document& document, int pageNumber);

// Fails "Failed to render page <n>: <reason>".
Raster renderPage(const Document& document, int pageNumber, const RenderOptions& options = {},
                  CancelToken cancel = {});

// Fails "Failed to render thumbnail for page <n>: <reason>".
Raster renderPageThumbnail(const Document& document, int pageNumber,
                           int width = kDefaultThumbnailWidth, CancelToken cancel = {});

// The same two renders, with the same rules and messages, on a proxy the caller
// already holds (nothing is serialised).
Raster renderPage(PdfProxy& proxy, int pageNumber, const RenderOptions& options = {}, CancelToken cancel = {});
Raster renderPageThumbnail(PdfProxy& proxy, int pageNumber, int width = kDefaultThumbnailWidth,
                           CancelToken cancel = {});

// Width-fitted render on the caller's proxy; rasteriser errors pass through.
Raster renderPageFromProxy(PdfProxy& proxy, int pageNumber, int width, CancelToken cancel = {});

// Serialises the document and opens the bytes; fails "Failed to get PDF proxy: <reason>".
std::shared_ptr<PdfProxy> getPDFDocumentProxy(const Document& document);

}  // namespace vellora::engine
