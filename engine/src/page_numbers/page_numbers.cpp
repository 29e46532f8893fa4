/*
 * Stamps page numbers onto a PDF through qpdf, and builds a numbered one-page preview.
 * addPageNumbers runs numberEveryPage inside the document's qpdf session. There, one PageStamper
 * per run holds a single indirect Type1 font and a stream holding only "q". For each numbered page
 * it puts that stream before the page's content and a drawing stream after it, so the page's own
 * state is closed off before the number is drawn. Text widths come from built-in Helvetica
 * metrics, so left, right and centred placement need no font file. Page labels are written last,
 * and then the PDF is serialised.
 */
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

// Widths per 1000 units of the printable ASCII characters (space to tilde) in Helvetica and in
// Helvetica-Bold, from the standard font metrics; the oblique faces share their upright's.
constexpr int kRegularWidths[95] = {
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278, 556, 556, 556,  556,
    556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556, 1015, 667, 667, 722, 722, 667, 611, 778,
    722, 278, 500, 667, 556, 833, 722, 778, 667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278,
    278, 278, 469, 556, 333, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,
    556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584};
// Indexed like kRegularWidths: the character code minus 0x20.
constexpr int kBoldWidths[95] = {
    278, 333, 474, 556, 556, 889, 722, 238, 333, 333, 389, 584, 278, 333, 278, 278, 556, 556, 556, 556,
    556, 556, 556, 556, 556, 556, 333, 333, 584, 584, 584, 611, 975, 722, 722, 722, 722, 667, 611, 778,
    722, 278, 556, 722, 611, 833, 722, 778, 667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 333,
    278, 333, 584, 556, 333, 556, 611, 556, 611, 556, 333, 611, 611, 278, 278, 556, 278, 889, 611, 611,
    611, 611, 389, 556, 333, 611, 556, 778, 556, 556, 500, 389, 280, 389, 584};
// The width used for any byte outside printable ASCII, counted once per UTF-8 character by
// pageNumberTextWidth.
constexpr int kOtherWidth = 556;
// The capitals' height per 1000 units, for a number placed below the top edge.
constexpr double kCapHeight = 718;

// The text as the font's WinAnsi bytes: ASCII and the Latin-1 letters (which WinAnsi places
// where Unicode does) stay, anything else becomes "?". A PDF string's own delimiters are escaped.
std::string winAnsiString(const std::string& utf8) {
    std::string bytes;
    for (std::size_t index = 0; index < utf8.size(); ++index) {
        const auto lead = static_cast<unsigned char>(utf8[index]);
        unsigned code = lead;
        if (lead >= 0x80) {
            // The lead byte's high bits give the sequence length; a stray continuation byte (0x80
            // to 0xBF) counts as a length of 1.
            const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            // Only two-byte sequences are decoded. For example, C3 A9 gives (0x03 << 6) | 0x29 =
            // 0xE9. Longer or truncated sequences become a single '?'.
            code = length == 2 && index + 1 < utf8.size() ? ((lead & 0x1F) << 6) | (utf8[index + 1] & 0x3F) : '?';
            // Skips the continuation bytes; if this passes the end of the text, the loop stops.
            index += static_cast<std::size_t>(length - 1);
            // Code points below 0xA0 or above 0xFF have no Latin-1 place, so they are drawn as
            // '?'.
            if (code < 0xA0 || code > 0xFF) code = '?';
        } else if (code < 0x20) {
            // Control characters are drawn as spaces.
            code = ' ';
        }
        if (code == '(' || code == ')' || code == '\\') bytes.push_back('\\');
        bytes.push_back(static_cast<char>(code));
    }
    return bytes;
}

std::string colourOperator(const Rgb& colour) {
    // Black as the numbers were always written, so that those documents come out the same.
    if (colour == Rgb{}) return "0 g\n";
    // Any other colour sets the nonstroking RGB colour, with each component written by numberText.
    return numberText(colour.red) + ' ' + numberText(colour.green) + ' ' + numberText(colour.blue) + " rg\n";
}

const char* labelStyle(NumeralStyle style) {
    switch (style) {
        case NumeralStyle::Arabic: return "/D";
        case NumeralStyle::RomanLower: return "/r";
        case NumeralStyle::RomanUpper: return "/R";
        case NumeralStyle::LettersLower: return "/a";
        case NumeralStyle::LettersUpper: return "/A";
    }
    return "/D";
}

// The page labels of the numbered document: one range of the numbers from the first numbered
// page, and before it (pages not counted) lower-case roman numerals from i.
void writePageLabels(QPDF& qpdf, const PageNumberSettings& settings) {
    const PageNumbering& numbering = settings.numbering;
    const int first = numbering.fromPage;
    auto ranges = QPDFObjectHandle::newArray();
    // Each range adds two entries: a zero-based page index, then a label dictionary with the style
    // and the starting number.
    const auto range = [&ranges](int index, const std::string& style, int start) {
        ranges.appendItem(QPDFObjectHandle::newInteger(index));
        ranges.appendItem(QPDFObjectHandle::parse("<< /S " + style + " /St " + std::to_string(start) + " >>"));
    };
    // One range covers every page when skipped pages are counted or numbering starts on page 1.
    // Page 1 then gets the label start, which matches numberOf.
    if (numbering.countSkipped || first == 1) {
        range(0, labelStyle(settings.style), numbering.start);
    } else {
        range(0, "/r", 1);
        // For fromPage 4, pages 1 to 3 are labelled i to iii, and index 3 starts the chosen style
        // at start, just as numberOf does.
        range(first - 1, labelStyle(settings.style), numbering.start);
    }
    // Replaces any /PageLabels the document already had.
    qpdf.getRoot().replaceKey("/PageLabels", QPDFObjectHandle::newDictionary({{"/Nums", ranges}}));
}

// The resource name for the font; fontResourceName adds a number when another object already uses
// this name.
constexpr const char* kFontResourcePrefix = "/VelloraPageNumber";

void throwIfCancelled(const CancelToken& cancel) {
    if (cancel.cancelled()) throwCancelled();
}

// What every page of one run shares: the font and the stream that saves the graphics state.
class PageStamper {
public:
    // The font is made an indirect object once, so the resources of every page point to the same
    // object; fontResourceName depends on this when it compares object ids. The one save_ stream
    // is also shared by every page.
    PageStamper(QPDF& qpdf, const PageNumberSettings& settings)
        : qpdf_(qpdf),
          settings_(settings),
          font_(qpdf.makeIndirectObject(QPDFObjectHandle::parse(
              "<< /Type /Font /Subtype /Type1 /BaseFont /" + pageNumberFontName(settings) +
              " /Encoding /WinAnsiEncoding >>"))),
          save_(qpdf.newStream("q\n")) {}

    void stamp(QPDFPageObjectHelper& page, const std::string& text) {
        const std::string fontName = fontResourceName(page);
        const DisplayedPage shown = displayedPage(page);
        const double width = pageNumberTextWidth(text, settings_.fontSize, settings_.isBold);
        // Left and right keep kPageNumberSideMargin from the edge. Centred text on a 595-wide page
        // with a 20-wide number starts at x 287.5.
        const double x = settings_.horizontal == HorizontalPlace::Left    ? kPageNumberSideMargin
                         : settings_.horizontal == HorizontalPlace::Right ? shown.width - kPageNumberSideMargin - width
                                                                          : (shown.width - width) / 2;
        // At the top, the baseline sits bottomMargin plus the cap height below the edge, so the
        // tops of capitals land bottomMargin from it. At 10 pt, that is 7.18 further down. At the
        // bottom, the baseline is at bottomMargin.
        const double y = settings_.vertical == VerticalPlace::Top
                             ? shown.height - settings_.bottomMargin - kCapHeight / 1000 * settings_.fontSize
                             : settings_.bottomMargin;

        // Q restores the state saved by the q that save_ puts before the page's content. The new q
        // keeps this drawing's own changes from leaking past it.
        std::string drawing = "Q\nq\n";
        // On a page that is not shown upright, cm with shown.toPage maps displayed coordinates
        // onto the page's, so x and y are measured on the page as the reader sees it.
        if (!shown.isUpright()) {
            for (double value : shown.toPage) drawing += numberText(value) + ' ';
            drawing += "cm\n";
        }
        drawing += colourOperator(settings_.colour) + "BT\n" + fontName + ' ' + numberText(settings_.fontSize) + " Tf\n" +
                   numberText(x) + ' ' + numberText(y) + " Td\n(" + winAnsiString(text) + ") Tj\nET\nQ\n";
        // Whatever state the page's content leaves behind must not move or colour the number.
        page.addPageContents(save_, true);
        page.addPageContents(qpdf_.newStream(drawing), false);
    }

private:
    // The font under a name of the page's font resources: ours when already there (resources
    // shared between pages), else the first free name.
    std::string fontResourceName(QPDFPageObjectHelper& page) {
        QPDFObjectHandle resources = page.getAttribute("/Resources", false);
        // A page with no resources dictionary gets a new one of its own.
        if (!resources.isDictionary()) {
            resources = QPDFObjectHandle::newDictionary();
            page.getObjectHandle().replaceKey("/Resources", resources);
        }
        QPDFObjectHandle fonts = resources.getKey("/Font");
        if (!fonts.isDictionary()) {
            fonts = QPDFObjectHandle::newDictionary();
            resources.replaceKey("/Font", fonts);
        }
        // Tries /VelloraPageNumber, then /VelloraPageNumber1, 2 and so on. A name bound to some
        // other object is skipped, and a name already bound to this run's font is reused.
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
    // A reference only, so the settings must outlive the stamper.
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
            // Cancellation is checked before each page, so a cancel stops the run between pages
            // and nothing is written.
            throwIfCancelled(options.cancel);
            // Pages before fromPage get no text and are left unstamped.
            if (const auto text = pageNumberText(settings, index + 1, count)) stamper.stamp(pages[index], *text);
            // Progress is the percentage of pages done, rounded down; page 3 of 8 reports 37.
            if (options.progress) options.progress(count ? (index + 1) * 100 / count : 100);
        }
        // Labels are written only when at least one page gets a number.
        if (settings.setPageLabels && settings.numbering.fromPage <= count) writePageLabels(qpdf, settings);
        return writePdf(qpdf);
    });
}

// A one-page document of that page, numbered.
std::vector<std::uint8_t> numberedPage(const Document& document, int pageNumber, const PageNumberSettings& settings) {
    return document.withQpdf([&](QPDF& source) {
        const auto pages = QPDFPageDocumentHelper(source).getAllPages();
        const int count = static_cast<int>(pages.size());
        if (pageNumber < 1 || pageNumber > count) {
            throw EngineError("Invalid page number: " + std::to_string(pageNumber));
        }
        QPDF result;
        result.emptyPDF();
        // Appends a copy of the source page to the empty result.
        QPDFPageDocumentHelper(result).addPage(pages[pageNumber - 1], false);
        QPDFPageObjectHelper copy = result.getAllPages().back();
        // The copy is stamped only if the page has a number; otherwise the preview shows it
        // unchanged.
        if (const auto text = pageNumberText(settings, pageNumber, count)) PageStamper(result, settings).stamp(copy, *text);
        // Written while the source is locked: copied streams still read from it.
        return writePdf(result);
    });
}

}  // namespace

// The BaseFont name. The oblique faces use the same width tables as their upright faces.
std::string pageNumberFontName(const PageNumberSettings& settings) {
    if (settings.isBold && settings.isItalic) return "Helvetica-BoldOblique";
    if (settings.isBold) return "Helvetica-Bold";
    if (settings.isItalic) return "Helvetica-Oblique";
    return "Helvetica";
}

std::optional<std::string> pageNumberText(const PageNumberSettings& settings, int page, int pageCount) {
    const auto number = settings.numbering.numberOf(page);
    // Pages before fromPage have no number, and callers take this as "do not stamp".
    if (!number) return std::nullopt;
    // The text ends with one extra space, which pageNumberTextWidth also measures.
    return formatPageNumber(settings.format, *number, settings.numbering.total(pageCount), settings.style) + ' ';
}

double pageNumberTextWidth(const std::string& text, double fontSize, bool bold) {
    const int* widths = bold ? kBoldWidths : kRegularWidths;
    double units = 0;
    for (std::size_t index = 0; index < text.size(); ++index) {
        const auto c = static_cast<unsigned char>(text[index]);
        if (c >= 0x20 && c < 0x7f) {
            units += widths[c - 0x20];
        } else if ((c & 0xC0) != 0x80) {
            units += kOtherWidth;  // one character, whatever its UTF-8 length
        }
    }
    // Table units are per 1000 of the font size. "12" in regular at 10 pt is 1112 / 1000 * 10 =
    // 11.12.
    return units / 1000 * fontSize;
}

std::vector<std::uint8_t> addPageNumbers(Document& document, const PageNumberSettings& settings,
                                         const PageNumberOptions& options) {
    try {
        // Checked once before the qpdf session is opened.
        throwIfCancelled(options.cancel);
        return numberEveryPage(document, settings, options);
    } catch (...) {
        // Every failure is rethrown as an EngineError carrying the prefix. A cancellation passes
        // through unchanged; any other message gets one trailing space.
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
        // Builds a one-page PDF of the numbered page and renders it as page 1, at the given fixed
        // scale.
        auto proxy = PdfProxy::open(numberedPage(document, pageNumber, settings));
        RenderOptions options;
        options.scale = scale;
        return renderPage(*proxy, 1, options, cancel);
    } catch (...) {
        rethrowWithPrefix("Failed to generate page number preview");
    }
}

}  // namespace vellora::engine
