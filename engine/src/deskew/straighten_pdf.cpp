#include "vellora/engine/deskew/straighten_pdf.hpp"

#include <cmath>
#include <numbers>
#include <string>

#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include "core/page_copy.hpp"
#include "core/page_form.hpp"
#include "core/page_geometry.hpp"
#include "core/pdf_writing.hpp"
#include "structure/document_structure.hpp"
#include "vellora/engine/core/error.hpp"

namespace vellora::engine {

namespace {

constexpr const char* kContentName = "/StraightenedContent";

double angleOf(const SkewAngles& angles, int index) {
    const auto entry = angles.find(index);
    return entry == angles.end() ? 0 : entry->second;
}

void report(const Progress& progress, int percent) {
    if (progress) progress(percent);
}

// Turns the content of a page of `target` in place. Everything else of the page (boxes,
// rotation, annotations, ...) stays. Throws when the content cannot be embedded, before the
// page has changed.
void turnContent(QPDF& target, QPDFPageObjectHelper page, double angle) {
    const auto media = mediaBoxOf(page);
    const auto visible = visibleBoxOf(page);
    // The form reads its content from a shadow of the page made before the page's content is
    // replaced; the shadow is referenced by nothing written, so it never reaches the file.
    QPDFPageObjectHelper shadow(target.makeIndirectObject(page.getObjectHandle().shallowCopy()));
    QPDFObjectHandle form = shadow.getFormXObjectForPage(false);
    form.getDict().replaceKey("/BBox", QPDFObjectHandle::newFromRectangle(media));

    std::string drawing = "q\n";
    for (double value : straightenMatrix(angle, visible.llx, visible.lly, visible.urx, visible.ury)) {
        drawing += numberText(value) + ' ';
    }
    drawing += std::string("cm\n") + kContentName + " Do\nQ\n";

    QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
    xobjects.replaceKey(kContentName, form);
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/XObject", xobjects);

    QPDFObjectHandle dictionary = page.getObjectHandle();
    dictionary.replaceKey("/Contents", target.newStream(drawing));
    dictionary.replaceKey("/Resources", resources);
}

std::vector<std::uint8_t> straighten(const Document& document, const SkewAngles& angles,
                                     const StraightenOptions& options) {
    return document.withQpdf([&](QPDF& source) {
        options.cancel.throwIfCancelled();
        QPDF result;
        result.emptyPDF();
        report(options.progress, 0);

        const int count = static_cast<int>(QPDFPageDocumentHelper(source).getAllPages().size());
        // Every page is copied first, so that links between pages lead to the copies; the copies
        // read their data from the source only when the result is written.
        if (count > 0) appendPages(result, source, 1, count);
        const auto all = pageNumbersUpTo(count);
        keepDocumentStructure(result, source, all);
        const auto pages = QPDFPageDocumentHelper(result).getAllPages();
        for (int index = 0; index < count; ++index) {
            options.cancel.throwIfCancelled();
            const double angle = angleOf(angles, index);
            QPDFPageObjectHelper page = pages[index];
            if (std::abs(angle) >= kStraightenDeadBand && hasContent(page)) {
                try {
                    turnContent(result, page, angle);
                } catch (const std::exception&) {
                    // A page that cannot be embedded stays as it was copied.
                }
            }
            report(options.progress, static_cast<int>((index + 1) * 100.0 / count));
        }
        return writeCopiedPdf(result);
    });
}

}  // namespace

std::array<double, 6> straightenMatrix(double angle, double llx, double lly, double urx, double ury) {
    const double phi = -angle * std::numbers::pi / 180;
    const double cosine = std::cos(phi);
    const double sine = std::sin(phi);
    const double centreX = (llx + urx) / 2;
    const double centreY = (lly + ury) / 2;
    return {cosine, sine, -sine, cosine, centreX - (centreX * cosine - centreY * sine),
            centreY - (centreX * sine + centreY * cosine)};
}

std::vector<std::uint8_t> straightenPDF(const Document& document, const SkewAngles& angles,
                                        const StraightenOptions& options) {
    try {
        return straighten(document, angles, options);
    } catch (...) {
        rethrowWithPrefix("Deskew failed");
    }
}

}  // namespace vellora::engine
