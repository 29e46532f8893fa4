/*
 * Combines the pages of a PDF two or four to a sheet. sheetSizeOf takes the most common displayed
 * page size as the sheet size and rejects pages too far from it. combine then validates the
 * settings, lays out sheets with calculateSheetLayouts and builds each sheet in a new PDF. Each
 * source page is placed as a form XObject bounded by its cropped box, and the structure is then
 * carried over with keepStructureOnSheets. combinePDF adds a lead message to any failure, and
 * combinePreview works from the first page's size without building anything.
 */
#include "vellora/engine/combine/combine_pages.hpp"

#include <algorithm>
#include <cmath>

#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include "combine/sheet_drawing.hpp"
#include "core/page_form.hpp"
#include "core/page_geometry.hpp"
#include "core/pdf_writing.hpp"
#include "structure/document_structure.hpp"
#include "vellora/engine/core/error.hpp"
#include "vellora/engine/crop/crop_box.hpp"

namespace vellora::engine {

namespace {

constexpr const char* kCancelled = "Combine operation was cancelled";
constexpr const char* kFailureLead = "Failed to combine pages. Please try again. ";
// A size group this close to the dominant size on both sides is the same size.
constexpr double kSameSizePoints = 5;
// Otherwise it may still differ by this share of the dominant side.
constexpr double kSameSizeRatio = 0.1;

// Cancelling here throws an EngineError with the combine message, not through the token's own
// throw.
void throwIfCancelled(const CancelToken& cancel) {
    if (cancel.cancelled()) throw EngineError(kCancelled);
}

void report(const Progress& progress, int percent) {
    if (progress) progress(percent);
}

// Sizes are grouped after rounding to 0.1 point, so 595.28 and 595.3 fall into one group.
double roundedToTenth(double value) { return std::round(value * 10) / 10; }

// The page's visible size as displayed: width and height trade places for a quarter turn.
struct DisplayedSize {
    double width;
    double height;
};

DisplayedSize displayedSize(double width, double height, int storedRotation) {
    const int turn = displayedRotation(storedRotation);
    if (turn == 90 || turn == 270) return {height, width};
    return {width, height};
}

struct SizeGroup {
    double width;
    double height;
    int count;
};

SheetSize sheetSizeOf(std::vector<QPDFPageObjectHelper>& pages) {
    if (pages.empty()) throw EngineError("PDF must have at least 1 page");
    std::vector<SizeGroup> groups;  // in the order the sizes are first met
    for (auto& page : pages) {
        const auto box = visibleBoxOf(page);
        const DisplayedSize size = displayedSize(box.urx - box.llx, box.ury - box.lly, storedRotation(page));
        const double width = roundedToTenth(size.width);
        const double height = roundedToTenth(size.height);
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const SizeGroup& g) { return g.width == width && g.height == height; });
        if (group == groups.end()) {
            groups.push_back({width, height, 1});
        } else {
            ++group->count;
        }
    }
    // Only a strictly larger count replaces the dominant group, so on a tie the size met first
    // wins.
    const SizeGroup* dominant = &groups.front();
    for (const SizeGroup& group : groups) {
        if (group.count > dominant->count) dominant = &group;
    }
    for (const SizeGroup& group : groups) {
        const double dw = std::abs(group.width - dominant->width);
        const double dh = std::abs(group.height - dominant->height);
        // A group within 5 points on both sides passes. Otherwise each side may differ by at most
        // 10% of the dominant side: against a width of 600, 650 gives 0.083 and passes, and 670
        // gives 0.117 and fails.
        if (dw <= kSameSizePoints && dh <= kSameSizePoints) continue;
        if (dw / dominant->width > kSameSizeRatio || dh / dominant->height > kSameSizeRatio) {
            throw EngineError("All pages must have the same dimensions");
        }
    }
    // The sheet keeps the first page's stored rotation, whichever group is dominant.
    return {dominant->width, dominant->height, storedRotation(pages.front())};
}

bool hasCrop(const Sides& crop) { return crop.left > 0 || crop.right > 0 || crop.top > 0 || crop.bottom > 0; }

// The part of the page that is placed: its visible box, less the crop, whose sides are those of
// the page as displayed.
FormBox placedBox(QPDFPageObjectHelper& page, const Sides& crop) {
    const auto box = visibleBoxOf(page);
    const int rotation = displayedRotation(storedRotation(page));
    const double width = box.urx - box.llx;
    const double height = box.ury - box.lly;
    // With no crop side above zero, the whole visible box is placed and no crop is computed.
    if (!hasCrop(crop)) return {box.llx, box.lly, width, height, rotation};
    // The crop goes to computeCropBox in left, top, right, bottom order, measured on the page as
    // displayed.
    const CropBox kept = computeCropBox({crop.left, crop.top, crop.right, crop.bottom}, width, height, rotation);
    // A tolerated smaller page can lose more to the crop than the sheet's own size allows for.
    if (!kept.hasArea()) throw EngineError("Crop, padding and border settings leave no space for content");
    return {box.llx + kept.x, box.lly + kept.y, kept.width, kept.height, rotation};
}

QPDFObjectHandle newSheet(const SheetSize& sheet) {
    // Each sheet starts with an empty XObject dictionary, so forms can be added to it by name.
    auto page = QPDFObjectHandle::parse("<< /Type /Page /Resources << /XObject << >> >> >>");
    page.replaceKey("/MediaBox", QPDFObjectHandle::newFromRectangle({0, 0, sheet.width, sheet.height}));
    return page;
}

void addSheet(QPDF& result, std::vector<QPDFPageObjectHelper>& sourcePages, const SheetLayout& layout,
              const SheetGrid& grid, const SheetSize& sheet, const CombineConfig& config) {
    QPDFObjectHandle page = newSheet(sheet);
    QPDFObjectHandle xobjects = page.getKey("/Resources").getKey("/XObject");
    std::string content;
    for (const SheetSlot& slot : layout.sourcePages) {
        if (slot.isVirtual) continue;
        QPDFPageObjectHelper& source = sourcePages[slot.sourcePageIndex];
        // A page without content has nothing to place: its slot stays blank.
        if (!hasContent(source)) continue;
        const FormBox box = placedBox(source, config.pageCrop);
        QPDFObjectHandle form = formFromForeignPage(result, source);
        form.getDict().replaceKey(
            "/BBox", QPDFObjectHandle::newFromRectangle({box.llx, box.lly, box.llx + box.width, box.lly + box.height}));
        // Named P plus the 1-based page number, such as "P3"; each page sits on exactly one sheet,
        // so names never clash within a sheet.
        const std::string name = std::string("P").append(std::to_string(slot.sourcePageIndex + 1));
        xobjects.replaceKey("/" + name, form);
        content += placeForm(name, box, slot);
    }
    content += drawDecorations(layout, grid, sheet, config.decorations);
    page.replaceKey("/Contents", result.newStream(content));
    // The false appends the sheet at the end, so sheets follow layout order.
    QPDFPageDocumentHelper(result).addPage(QPDFPageObjectHelper(result.makeIndirectObject(page)), false);
}

std::vector<std::uint8_t> combine(QPDF& source, const CombineConfig& config, const CombineOptions& options) {
    throwIfCancelled(options.cancel);
    auto sourcePages = QPDFPageDocumentHelper(source).getAllPages();
    const SheetSize sheet = sheetSizeOf(sourcePages);
    validateConfiguration(config, sheet);
    const SheetGrid grid = gridFor(config.layoutMode, sheet);
    const auto layouts = calculateSheetLayouts(static_cast<int>(sourcePages.size()), sheet, config);
    report(options.progress, 0);

    QPDF result;
    result.emptyPDF();
    // Maps each source page to its sheet, and stays -1 for a page never placed. Pages skipped for
    // having no content are still mapped to their sheet.
    std::vector<int> sheetOfPage(sourcePages.size(), -1);
    for (const SheetLayout& layout : layouts) {
        throwIfCancelled(options.cancel);
        addSheet(result, sourcePages, layout, grid, sheet, config);
        for (const SheetSlot& slot : layout.sourcePages) {
            if (!slot.isVirtual) sheetOfPage.at(slot.sourcePageIndex) = layout.combinedPageIndex;
        }
        // Progress is a rounded percentage after each sheet: sheet 2 of 3 gives lround(66.67) =
        // 67.
        report(options.progress,
               static_cast<int>(std::lround((layout.combinedPageIndex + 1) * 100.0 / layouts.size())));
    }
    // A last check, because copying the structure and writing the PDF follow.
    throwIfCancelled(options.cancel);
    keepStructureOnSheets(result, source, sheetOfPage);
    return writePdf(result);
}

}  // namespace

SheetSize getAndValidatePageDimensions(const Document& source) {
    return source.withQpdf([](QPDF& qpdf) {
        auto pages = QPDFPageDocumentHelper(qpdf).getAllPages();
        return sheetSizeOf(pages);
    });
}

std::vector<std::uint8_t> combinePDF(const Document& source, const CombineConfig& config,
                                     const CombineOptions& options) {
    try {
        return source.withQpdf([&](QPDF& qpdf) { return combine(qpdf, config, options); });
    } catch (...) {
        // Every exception, including the combine cancel, goes through rethrowWithLead with
        // kFailureLead.
        rethrowWithLead(kFailureLead);
    }
}

CombinePreview combinePreview(const Document& source, const CombineConfig& config) {
    CombinePreview preview;
    const int pageCount = source.pageCount();
    // An empty document reports its problem in the preview instead of throwing.
    if (pageCount == 0) {
        preview.problem = "PDF must have at least 1 page";
        return preview;
    }
    // The preview takes page 1's size as the sheet and skips the same-size check that sheetSizeOf
    // makes.
    const PageDimensions first = source.pageDimensions(1);
    const DisplayedSize size = displayedSize(first.width, first.height, first.rotation);
    preview.sheet = {size.width, size.height, first.rotation};
    preview.grid = gridFor(config.layoutMode, preview.sheet);
    preview.sheetCount = sheetCount(pageCount, config.layoutMode);
    preview.problem = spaceProblem(config, preview.sheet);
    // When space is lacking, layouts stay empty and only the problem is set.
    if (!preview.problem) preview.layouts = calculateSheetLayouts(pageCount, preview.sheet, config);
    return preview;
}

}  // namespace vellora::engine
