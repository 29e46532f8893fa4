#include "vellora/engine/page_numbers/page_numbers.hpp"

#include <string>

#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include "core/page_geometry.hpp"
#include "core/pdf_writing.hpp"
#include "vellora/engine/core/error.hpp"
#include "vellora/engine/core/pdf_proxy.hpp"
#include "vellora/engine/core/pdf_service.hpp"

namespace vellora::engine {

namespace {

// Widths per 1000 units of the glyphs a page number uses; the same in all four faces.
constexpr double kDigitWidth = 556;
constexpr double kSpaceWidth = 278;

constexpr const char* kFontResourcePrefix = "/VelloraPageNumber";

void throwIfCancelled(const CancelToken& cancel) {
    if (cancel.cancelled()) throwCancelled();
}

// What every page of one run shares: the font and the stream that saves the graphics state.
class PageStamper {
public:
    PageStamper(QPDF& qpdf, const PageNumberSettings& settings)
        : qpdf_(qpdf),
          settings_(settings),
          font_(qpdf.makeIndirectObject(QPDFObjectHandle::parse(
              "<< /Type /Font /Subtype /Type1 /BaseFont /" + pageNumberFontName(settings) +
              " /Encoding /WinAnsiEncoding >>"))),
          save_(qpdf.newStream("q\n")) {}

    void stamp(QPDFPageObjectHelper& page, int number) {
        const std::string fontName = fontResourceName(page);
        const DisplayedPage shown = displayedPage(page);
        const std::string text = pageNumberText(number);
        const double x = (shown.width - pageNumberTextWidth(text, settings_.fontSize)) / 2;

        std::string drawing = "Q\nq\n";
        if (!shown.isUpright()) {
            for (double value : shown.toPage) drawing += numberText(value) + ' ';
            drawing += "cm\n";
        }
        drawing += "0 g\nBT\n" + fontName + ' ' + numberText(settings_.fontSize) + " Tf\n" + numberText(x) + ' ' +
                   numberText(settings_.bottomMargin) + " Td\n(" + text + ") Tj\nET\nQ\n";
        // Whatever state the page's content leaves behind must not move or colour the number.
        page.addPageContents(save_, true);
        page.addPageContents(qpdf_.newStream(drawing), false);
    }

private:
    // The font under a name of the page's font resources: ours when already there (resources
    // shared between pages), else the first free name.
    std::string fontResourceName(QPDFPageObjectHelper& page) {
        QPDFObjectHandle resources = page.getAttribute("/Resources", false);
        if (!resources.isDictionary()) {
            resources = QPDFObjectHandle::newDictionary();
            page.getObjectHandle().replaceKey("/Resources", resources);
        }
        QPDFObjectHandle fonts = resources.getKey("/Font");
        if (!fonts.isDictionary()) {
            fonts = QPDFObjectHandle::newDictionary();
            resources.replaceKey("/Font", fonts);
        }
        for (int suffix = 0;; ++suffix) {
            const std::string name = kFontResourcePrefix + (suffix ? std::to_string(suffix) : std::string());
            if (!fonts.hasKey(name)) {
                fonts.replaceKey(name, font_);
                return name;
            }
            if (fonts.getKey(name).getObjGen() == font_.getObjGen()) return name;
        }
    }

    QPDF& qpdf_;
    const PageNumberSettings& settings_;
    QPDFObjectHandle font_;
    QPDFObjectHandle save_;
};

std::vector<std::uint8_t> numberEveryPage(Document& document, const PageNumberSettings& settings,
                                          const PageNumberOptions& options) {
    return document.withQpdf([&](QPDF& qpdf) {
        PageStamper stamper(qpdf, settings);
        auto pages = QPDFPageDocumentHelper(qpdf).getAllPages();
        const int count = static_cast<int>(pages.size());
        for (int index = 0; index < count; ++index) {
            throwIfCancelled(options.cancel);
            stamper.stamp(pages[index], index + 1);
            if (options.progress) options.progress(count ? (index + 1) * 100 / count : 100);
        }
        return writePdf(qpdf);
    });
}

// A one-page document of that page, numbered.
std::vector<std::uint8_t> numberedPage(const Document& document, int pageNumber, const PageNumberSettings& settings) {
    return document.withQpdf([&](QPDF& source) {
        const auto pages = QPDFPageDocumentHelper(source).getAllPages();
        if (pageNumber < 1 || pageNumber > static_cast<int>(pages.size())) {
            throw EngineError("Invalid page number: " + std::to_string(pageNumber));
        }
        QPDF result;
        result.emptyPDF();
        QPDFPageDocumentHelper(result).addPage(pages[pageNumber - 1], false);
        QPDFPageObjectHelper copy = result.getAllPages().back();
        PageStamper(result, settings).stamp(copy, pageNumber);
        // Written while the source is locked: copied streams still read from it.
        return writePdf(result);
    });
}

}  // namespace

std::string pageNumberFontName(const PageNumberSettings& settings) {
    if (settings.isBold && settings.isItalic) return "Helvetica-BoldOblique";
    if (settings.isBold) return "Helvetica-Bold";
    if (settings.isItalic) return "Helvetica-Oblique";
    return "Helvetica";
}

std::string pageNumberText(int number) { return std::to_string(number) + ' '; }

double pageNumberTextWidth(const std::string& text, double fontSize) {
    double units = 0;
    for (char c : text) units += c == ' ' ? kSpaceWidth : kDigitWidth;
    return units / 1000 * fontSize;
}

std::vector<std::uint8_t> addPageNumbers(Document& document, const PageNumberSettings& settings,
                                         const PageNumberOptions& options) {
    try {
        throwIfCancelled(options.cancel);
        return numberEveryPage(document, settings, options);
    } catch (...) {
        try {
            rethrowWithPrefix("Failed to add page numbers");
        } catch (const EngineError& error) {
            if (isCancellation(error)) throw;
            throw EngineError(std::string(error.what()) + ' ');
        }
    }
}

Raster numberedPagePreview(const Document& document, int pageNumber, const PageNumberSettings& settings, double scale,
                           CancelToken cancel) {
    try {
        throwIfCancelled(cancel);
        auto proxy = PdfProxy::open(numberedPage(document, pageNumber, settings));
        RenderOptions options;
        options.scale = scale;
        return renderPage(*proxy, 1, options, cancel);
    } catch (...) {
        rethrowWithPrefix("Failed to generate page number preview");
    }
}

}  // namespace vellora::engine
