/*
 * Crops PDFs by copying each page into a fresh document with a new /CropBox, and builds one-page
 * previews that draw the cropped region as a form. copyCropped works under the document's QPDF
 * through withQpdf. It copies pages in batches, reporting progress and checking cancellation
 * between batches, then relinks the copies and carries over document structure before writing. The
 * public entry points choose whether a page left with no area fails the crop or stays uncropped.
 */
#include "vellora/engine/crop/crop_pdf.hpp"

#include <algorithm>
#include <cmath>

#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include "crop/copy_cropped.hpp"
#include "core/page_copy.hpp"
#include "core/page_form.hpp"
#include "core/page_geometry.hpp"
#include "core/pdf_writing.hpp"
#include "structure/document_structure.hpp"
#include "vellora/engine/core/error.hpp"
#include "vellora/engine/core/pdf_proxy.hpp"
#include "vellora/engine/core/pdf_service.hpp"

namespace vellora::engine {

namespace {

// The crop box in absolute page space. The margins were set on the page as the user saw it, so
// they are measured from the visible box (an older crop box within the media box, with its
// origin), and the new box lies inside it.
struct PlacedBox {
    // Offset and size relative to the visible box's lower-left corner; used for the area check and
    // error text.
    CropBox box;
    // The same box in absolute page coordinates, as written to /CropBox.
    QPDFObjectHandle::Rectangle rectangle;
};

PlacedBox placeCropBox(QPDFPageObjectHelper& page, const CropBounds& margins) {
    const auto visible = visibleBoxOf(page);
    // Sizes come from the visible box, so cropping an already cropped page narrows it further
    // instead of starting from the media box again.
    const CropBox box =
        computeCropBox(margins, visible.urx - visible.llx, visible.ury - visible.lly, storedRotation(page));
    // Example: visible box 10,20..610,820 and box x=5, y=7, 100x200 give 15,27..115,227.
    return {box, {visible.llx + box.x, visible.lly + box.y, visible.llx + box.x + box.width,
                  visible.lly + box.y + box.height}};
}

std::string dimensionsText(const CropBox& box) { return numberText(box.width) + "x" + numberText(box.height); }

void throwIfCropCancelled(const CancelToken& cancel) {
    if (cancel.cancelled()) throw EngineError("Crop operation was cancelled");
}

void report(const Progress& progress, int percent) {
    if (progress) progress(percent);
}

void setProducer(QPDF& qpdf, const std::string& producer) {
    QPDFObjectHandle trailer = qpdf.getTrailer();
    // A missing or non-dictionary /Info is replaced by a new indirect empty dictionary, so
    // /Producer always has a dictionary to go in.
    if (!trailer.getKey("/Info").isDictionary()) {
        trailer.replaceKey("/Info", qpdf.makeIndirectObject(QPDFObjectHandle::newDictionary()));
    }
    trailer.getKey("/Info").replaceKey("/Producer", QPDFObjectHandle::newUnicodeString(producer));
}

}  // namespace

std::vector<std::uint8_t> copyCropped(const Document& document, const PageMargins& margins, InvalidMargins invalid,
                                      const CropOptions& options) {
    // A batch size of zero or less becomes one, so the outer loop always advances.
    const int batchSize = std::max(1, options.batchSize);
    return document.withQpdf([&](QPDF& source) {
        throwIfCropCancelled(options.cancel);
        QPDF result;
        result.emptyPDF();
        report(options.progress, 0);

        // Copying a page pushes inherited attributes (media box, rotation) down to it first.
        const auto pages = QPDFPageDocumentHelper(source).getAllPages();
        QPDFPageDocumentHelper resultPages(result);
        const int count = static_cast<int>(pages.size());
        for (int start = 0; start < count; start += batchSize) {
            const int end = std::min(start + batchSize, count);
            for (int index = start; index < end; ++index) {
                QPDFPageObjectHelper page = pages[index];
                std::optional<PlacedBox> placed;
                if (const auto pageMargins = margins(index)) {
                    placed = placeCropBox(page, *pageMargins);
                    // With LeaveUncropped the page is copied unchanged; with Fail the whole crop
                    // stops, naming the page counted from one.
                    if (!placed->box.hasArea()) {
                        if (invalid == InvalidMargins::Fail) {
                            throw EngineError("Invalid crop bounds for page " + std::to_string(index + 1) +
                                              ": resulting dimensions would be " + dimensionsText(placed->box));
                        }
                        placed.reset();
                    }
                }
                // The crop box goes on the copy, found as result's last page after addPage, not on
                // the source page.
                resultPages.addPage(page, false);
                if (placed) {
                    QPDFObjectHandle copy = result.getAllPages().back();
                    copy.replaceKey("/CropBox", QPDFObjectHandle::newFromRectangle(placed->rectangle));
                }
            }
            // Progress after each batch: 250 pages in batches of 100 report 40, 80, then 100.
            report(options.progress, static_cast<int>(std::lround(end * 100.0 / count)));
            throwIfCropCancelled(options.cancel);
        }
        throwIfCropCancelled(options.cancel);
        const auto all = pageNumbersUpTo(count);
        // These run once every page is in result, since they take the full page list.
        relinkCopiedPages(result, source, all);
        keepDocumentStructure(result, source, all);
        if (options.producer) setProducer(result, *options.producer);
        auto bytes = writePdf(result);
        report(options.progress, 100);
        return bytes;
    });
}

namespace {

std::vector<std::uint8_t> cropWrapped(const Document& document, const PageMargins& margins, InvalidMargins invalid,
                                      const CropOptions& options) {
    try {
        // Any exception, cancellation included, is rethrown through rethrowWithPrefix with this
        // prefix.
        return copyCropped(document, margins, invalid, options);
    } catch (...) {
        rethrowWithPrefix("Failed to crop PDF");
    }
}

std::vector<std::uint8_t> buildCroppedPage(const Document& document, int pageNumber, const CropBounds& margins) {
    return document.withQpdf([&](QPDF& source) {
        const auto pages = QPDFPageDocumentHelper(source).getAllPages();
        if (pageNumber < 1 || pageNumber > static_cast<int>(pages.size())) {
            throw EngineError("Invalid page number: " + std::to_string(pageNumber));
        }
        QPDFPageObjectHelper sourcePage = pages[pageNumber - 1];
        // The media box becomes the form's /BBox, so the form shows the whole source page and not
        // only its old crop box.
        const auto media = mediaBoxOf(sourcePage);
        const PlacedBox placed = placeCropBox(sourcePage, margins);
        if (!placed.box.hasArea()) {
            throw EngineError("Invalid crop bounds: resulting dimensions would be " + dimensionsText(placed.box));
        }

        QPDF result;
        result.emptyPDF();
        QPDFPageDocumentHelper resultPages(result);
        // A new empty page whose media box is the crop's size with its origin at 0,0.
        auto page = QPDFObjectHandle::parse("<< /Type /Page /Resources << >> >>");
        page.replaceKey("/MediaBox", QPDFObjectHandle::newFromRectangle({0, 0, placed.box.width, placed.box.height}));
        // Only a nonzero multiple of 90 is carried over. The box's sizes are in unrotated page
        // space, so the same /Rotate shows the crop the way the user saw it.
        if (const int rotation = ((storedRotation(sourcePage) % 360) + 360) % 360; rotation % 90 == 0 && rotation) {
            page.replaceKey("/Rotate", QPDFObjectHandle::newInteger(rotation));
        }

        // A page without content gets no /Contents and stays blank at the crop's size.
        if (hasContent(sourcePage)) {
            QPDFObjectHandle form = formFromForeignPage(result, sourcePage);
            form.getDict().replaceKey("/BBox", QPDFObjectHandle::newFromRectangle(media));
            page.getKey("/Resources").replaceKey("/XObject", QPDFObjectHandle::newDictionary());
            page.getKey("/Resources").getKey("/XObject").replaceKey("/Page", form);
            // Moves the crop rectangle's lower-left corner to the origin: with the rectangle at
            // 15,27 the form is drawn at -15,-27.
            const std::string draw = "q 1 0 0 1 " + numberText(-placed.rectangle.llx) + " " +
                                     numberText(-placed.rectangle.lly) + " cm /Page Do Q\n";
            page.replaceKey("/Contents", result.newStream(draw));
        }
        resultPages.addPage(QPDFPageObjectHelper(result.makeIndirectObject(page)), false);
        return writePdf(result);
    });
}

}  // namespace

std::vector<std::uint8_t> cropPDFAsync(const Document& document, const PageMargins& margins,
                                       const CropOptions& options) {
    // The asynchronous variants leave pages with no area uncropped; cropPDF fails on them instead.
    return cropWrapped(document, margins, InvalidMargins::LeaveUncropped, options);
}

std::vector<std::uint8_t> cropPDFAsync(const Document& document, const CropBounds& margins,
                                       const CropOptions& options) {
    return cropPDFAsync(document, sameMarginsForEveryPage(margins), options);
}

std::vector<std::uint8_t> cropPDF(const Document& document, const PageMargins& margins) {
    // Default CropOptions with InvalidMargins::Fail, so any page left with no area stops the crop.
    return cropWrapped(document, margins, InvalidMargins::Fail, {});
}

std::vector<std::uint8_t> cropPDF(const Document& document, const CropBounds& margins) {
    return cropPDF(document, sameMarginsForEveryPage(margins));
}

std::vector<std::uint8_t> applyCropSettings(const Document& document, const CropSettings& settings,
                                            const CropOptions& options) {
    return cropPDFAsync(document, [&settings](int index) { return settings.boundsForPage(index); }, options);
}

std::vector<std::uint8_t> cropPageToPDF(const Document& document, int pageNumber, const CropBounds& margins) {
    try {
        return buildCroppedPage(document, pageNumber, margins);
    } catch (...) {
        rethrowWithPrefix("Failed to generate cropped PDF preview");
    }
}

Raster cropPage(const Document& document, int pageNumber, const CropBounds& margins, double scale,
                CancelToken cancel) {
    try {
        // The preview is written out and reopened by the rasteriser; it holds one page, so page 1
        // is rendered.
        auto proxy = PdfProxy::open(buildCroppedPage(document, pageNumber, margins));
        RenderOptions options;
        options.scale = scale;
        return renderPage(*proxy, 1, options, cancel);
    } catch (...) {
        rethrowWithPrefix("Failed to generate cropped preview");
    }
}

}  // namespace vellora::engine
