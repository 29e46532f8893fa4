#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vellora/engine/core/cancel.hpp"
#include "vellora/engine/crop/crop_box.hpp"
#include "vellora/engine/core/document.hpp"
#include "vellora/engine/core/raster.hpp"

// Cropping sets each page's crop box from displayed-page margins (computeCropBox with the
// page's visible box and rotation): the margins are measured from the edges of what the page
// showed (an older crop box within the media box, wherever its origin), so the new box is
// exactly the area inside them. The content outside stays in the file; secure flattening is
// what removes it. The source document is never changed.
namespace vellora::engine {

inline constexpr int kCropBatchSize = 5;
inline constexpr double kCroppedPreviewScale = 1.5;

struct CropOptions {
    CancelToken cancel;
    Progress progress;  // 0 first, then after every batch, 100 at the end
    int batchSize = kCropBatchSize;
    std::optional<std::string> producer;  // written to the result's document information
};

// Every page copied into a new document, a batch at a time, with its crop box set. A page
// whose margins leave no width or height (or that has no margins) is copied uncropped.
// Fails "Crop operation was cancelled" or "Failed to crop PDF: <message>".
std::vector<std::uint8_t> cropPDFAsync(const Document& document, const PageMargins& margins,
                                       const CropOptions& options = {});
std::vector<std::uint8_t> cropPDFAsync(const Document& document, const CropBounds& margins,
                                       const CropOptions& options = {});

// All pages at once; margins leaving no width or height fail "Failed to crop PDF: Invalid
// crop bounds for page <n>: resulting dimensions would be <width>x<height>".
std::vector<std::uint8_t> cropPDF(const Document& document, const PageMargins& margins);
std::vector<std::uint8_t> cropPDF(const Document& document, const CropBounds& margins);

// The crop settings of a processing configuration applied to every page as the batch does it.
std::vector<std::uint8_t> applyCropSettings(const Document& document, const CropSettings& settings,
                                            const CropOptions& options = {});

// A one-page PDF of exactly the crop box: the source page is embedded as a form XObject at its
// full media size and drawn shifted by the box's corner, so only the cropped region shows; the page keeps the
// source's rotation. A source page without content gives a blank page. Fails "Failed to
// generate cropped PDF preview: <reason>" (reasons "Invalid page number: <n>" and "Invalid
// crop bounds: resulting dimensions would be <width>x<height>").
std::vector<std::uint8_t> cropPageToPDF(const Document& document, int pageNumber, const CropBounds& margins);

// That page rendered at `scale`. Fails "Failed to generate cropped preview: <reason>".
Raster cropPage(const Document& document, int pageNumber, const CropBounds& margins,
                double scale = kCroppedPreviewScale, CancelToken cancel = {});

}  // namespace vellora::engine
