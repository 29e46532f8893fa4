/*
 * Builds PDF documents in memory for tests, mostly with QPDF. Each QPDF builder starts from an
 * empty document, makes font, image, form or pattern resources, adds letter-sized pages through
 * addPage and serialises them with write. middlePage adds two fixed labels and a page transparency
 * group, then writes, so it is the last step of the builders that use it. cairoTextPdf and texPdf
 * take their bytes from cairo's PDF surface and from a pdflatex run. plantedSecretsPdf combines
 * all three, placing the same personal details in page text, hidden layers, annotations, form
 * fields, outlines, attachments, scripts and metadata.
 */
#include "redaction_fixtures.hpp"

#include <cairo-pdf.h>
#include <cairo.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>

namespace vellora::engine::testing {

namespace {

// This is cairo's stream callback. closure is the byte vector handed to the surface, each chunk
// cairo writes is appended to it, and it always reports success.
cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int length) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(closure);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

std::vector<std::uint8_t> write(QPDF& qpdf) {
    QPDFWriter writer(qpdf);
    writer.setOutputMemory();
    // A deterministic ID makes the same document serialise to the same bytes on every run.
    writer.setDeterministicID(true);
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    return {buffer->getBuffer(), buffer->getBuffer() + buffer->getSize()};
}

// Each call makes a new indirect font object, so two resource dictionaries built by fontResources
// never share a font.
QPDFObjectHandle helvetica(QPDF& qpdf) {
    return qpdf.makeIndirectObject(
        QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
}

// Every page is letter size, 612 by 792 points, and passing false to addPage appends it after the
// existing pages. The page is returned so callers can add keys such as /Rotate or /Annots
// afterwards.
QPDFObjectHandle addPage(QPDF& qpdf, QPDFObjectHandle resources, const std::string& content) {
    auto page = qpdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] >>"));
    page.replaceKey("/Resources", resources);
    page.replaceKey("/Contents", qpdf.newStream(content));
    QPDFPageDocumentHelper(qpdf).addPage(page, false);
    return page;
}

// Draws each line in 14-point /F1, which the page's resources must define. Baselines are measured
// down from the top, so a baseline of 100 is placed at y = 792 - 100 = 692, and the text goes into
// the string literal as given.
std::string showLines(const std::vector<TextLine>& lines) {
    std::string content;
    for (const auto& line : lines) {
        content += "BT /F1 14 Tf " + std::to_string(line.x) + " " + std::to_string(792 - line.baseline) + " Td (" +
                   line.text + ") Tj ET\n";
    }
    return content;
}

// Keys from `dictionary` are copied onto the new stream's dictionary first, so the /Type and
// /Subtype set after them always end as a form XObject.
QPDFObjectHandle form(QPDF& qpdf, const std::string& content, const std::string& dictionary) {
    auto stream = qpdf.newStream(content);
    auto dict = QPDFObjectHandle::parse(dictionary);
    for (const auto& key : dict.getKeys()) stream.getDict().replaceKey(key, dict.getKey(key));
    stream.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    stream.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    return stream;
}

QPDFObjectHandle fontResources(QPDF& qpdf) {
    auto resources = QPDFObjectHandle::parse("<< /Font << >> >>");
    resources.getKey("/Font").replaceKey("/F1", helvetica(qpdf));
    return resources;
}

// The labels every page built around the middle carries, well away from it.
const std::string kLabels = "BT /F1 12 Tf 72 700 Td (Label above stays) Tj ET\n"
                            "BT /F1 12 Tf 72 90 Td (Label below stays) Tj ET\n";

// write serialises the whole document, so this call must be the last change made to qpdf.
std::vector<std::uint8_t> middlePage(QPDF& qpdf, QPDFObjectHandle resources, const std::string& content) {
    auto page = addPage(qpdf, resources, kLabels + content);
    page.replaceKey("/Group", QPDFObjectHandle::parse("<< /S /Transparency /CS /DeviceRGB >>"));
    return write(qpdf);
}

// A DeviceGray image of 8 bits a sample, `sample(x, y)` its value at column x and row y.
QPDFObjectHandle greyImage(QPDF& qpdf, int width, int height, const std::function<int(int, int)>& sample) {
    // Samples are stored one byte each, row by row, with no filter, and sample values wrap modulo
    // 256 when cast.
    std::string pixels(static_cast<std::size_t>(width) * height, '\0');
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) pixels[y * width + x] = static_cast<char>(sample(x, y));
    }
    auto image = qpdf.newStream(pixels);
    image.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    image.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
    image.getDict().replaceKey("/Width", QPDFObjectHandle::newInteger(width));
    image.getDict().replaceKey("/Height", QPDFObjectHandle::newInteger(height));
    image.getDict().replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceGray"));
    image.getDict().replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
    return image;
}

}  // namespace

std::vector<std::uint8_t> cairoTextPdf(const std::string& family, const std::vector<TextLine>& lines,
                                       double fontSize) {
    std::vector<std::uint8_t> bytes;
    // cairo's y axis runs down from the top, so baselines are used as given. The PDF bytes reach
    // `bytes` through appendTo.
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(appendTo, &bytes, 612, 792);
    cairo_t* cr = cairo_create(surface);
    cairo_select_font_face(cr, family.c_str(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, fontSize);
    for (const auto& line : lines) {
        cairo_move_to(cr, line.x, line.baseline);
        cairo_show_text(cr, line.text.c_str());
    }
    // The context is destroyed first. Finishing the surface is what flushes the rest of the PDF
    // through appendTo before the vector is returned.
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return bytes;
}

std::vector<std::uint8_t> texPdf(const std::vector<std::string>& paragraphs) {
    // The folder name carries the process ID, so test processes running at the same time each use
    // their own folder.
    const auto folder = std::filesystem::temp_directory_path() / ("vellora-tex-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    {
        // The stream closes at the end of this block, so doc.tex is flushed before pdflatex reads
        // it.
        std::ofstream tex(folder / "doc.tex");
        tex << "\\documentclass{article}\\pagestyle{empty}\\begin{document}\n";
        for (const auto& paragraph : paragraphs) tex << paragraph << "\n\n";
        tex << "\\end{document}\n";
    }
    const std::string command = "cd '" + folder.string() +
                                "' && pdflatex -interaction=batchmode -halt-on-error doc.tex >/dev/null 2>&1";
    // batchmode with -halt-on-error stops at the first TeX error with a non-zero exit, which
    // becomes a runtime_error here.
    if (std::system(command.c_str()) != 0) throw std::runtime_error("pdflatex failed");
    std::ifstream pdf(folder / "doc.pdf", std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(pdf), {}};
    std::filesystem::remove_all(folder);
    return bytes;
}

std::vector<std::uint8_t> scannedPagePdf(const std::string& text, double baseline) {
    QPDF qpdf;
    qpdf.emptyPDF();
    // A grey image of 306 by 396 samples is drawn over the whole page at two points a sample.
    auto image = greyImage(qpdf, 306, 396, [](int x, int y) { return 80 + (x + y) % 100; });
    auto resources = QPDFObjectHandle::parse("<< /Font << >> /XObject << >> >>");
    resources.getKey("/Font").replaceKey("/F1", helvetica(qpdf));
    resources.getKey("/XObject").replaceKey("/Scan", image);
    // Text render mode 3 draws the line invisibly over the image, so text extraction finds it but
    // it is not seen. Its baseline is converted from the top as in showLines.
    addPage(qpdf, resources,
            "q 612 0 0 792 0 0 cm /Scan Do Q\nBT 3 Tr /F1 14 Tf 72 " + std::to_string(792 - baseline) + " Td (" +
                text + ") Tj ET\n");
    return write(qpdf);
}

std::vector<std::uint8_t> type3TextPdf(const std::vector<TextLine>& lines) {
    QPDF qpdf;
    qpdf.emptyPDF();
    // Every capital letter shares this one glyph procedure. d1 declares a width of 500 and a 450
    // by 700 box, which the procedure fills; with the 0.001 font matrix at 14 points that box is
    // 6.3 by 9.8 points.
    auto glyph = qpdf.newStream("500 0 0 0 450 700 d1 0 0 450 700 re f");
    auto procs = QPDFObjectHandle::newDictionary();
    std::string differences = "[32 /space";
    std::string widths = "[";
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        differences += std::string(" /") + letter;
        procs.replaceKey(std::string("/") + letter, glyph);
    }
    // The space glyph sets its width and draws nothing.
    procs.replaceKey("/space", qpdf.newStream("500 0 0 0 0 0 d1"));
    // One width of 500 is given for each code from 32 to 90 inclusive, 59 in all, matching
    // /FirstChar and /LastChar.
    for (int code = 32; code <= 'Z'; ++code) widths += "500 ";
    auto font = qpdf.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 450 700] /FontMatrix [0.001 0 0 0.001 0 0] /FirstChar 32 "
        "/LastChar 90 /Widths " + widths + "] /Encoding << /Type /Encoding /Differences " + differences +
        "] >> >>"));
    font.replaceKey("/CharProcs", procs);
    auto resources = QPDFObjectHandle::parse("<< /Font << >> >>");
    resources.getKey("/Font").replaceKey("/F1", font);
    addPage(qpdf, resources, showLines(lines));
    return write(qpdf);
}

// Two pages each draw the same form holding the given lines. With inheritingForm set, the form has
// no /Resources and the pages lose theirs, so the font is reachable only through the /Resources
// inherited from the page tree's root. Otherwise the form carries its own font.
std::vector<std::uint8_t> formPagesPdf(const std::vector<TextLine>& lines, bool inheritingForm) {
    QPDF qpdf;
    qpdf.emptyPDF();
    auto form = qpdf.newStream(showLines(lines));
    auto fonts = QPDFObjectHandle::newDictionary();
    fonts.replaceKey("/F1", helvetica(qpdf));
    form.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    form.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    form.getDict().replaceKey("/BBox", QPDFObjectHandle::parse("[0 0 612 792]"));
    auto pageResources = QPDFObjectHandle::parse("<< /XObject << >> >>");
    pageResources.getKey("/XObject").replaceKey("/Body", form);
    if (inheritingForm) {
        pageResources.replaceKey("/Font", fonts);
    } else {
        form.getDict().replaceKey("/Resources", QPDFObjectHandle::newDictionary());
        form.getDict().getKey("/Resources").replaceKey("/Font", fonts);
    }
    for (int i = 0; i < 2; ++i) {
        // shallowCopy gives each page its own top-level resources dictionary, while the /XObject
        // entry inside it stays shared. The cm is the identity.
        auto page = addPage(qpdf, pageResources.shallowCopy(), "q 1 0 0 1 0 0 cm /Body Do Q\n");
        // Removing the page's own /Resources makes it inherit the ones set on /Pages below.
        if (inheritingForm) page.removeKey("/Resources");
    }
    if (inheritingForm) qpdf.getRoot().getKey("/Pages").replaceKey("/Resources", pageResources);
    return write(qpdf);
}

// One small form, a filled 120 by 40 box with a label, is drawn eleven times: a three by three
// grid plus two copies placed between the grid's rows, at y 476 and 270.
std::vector<std::uint8_t> repeatedFormPdf() {
    QPDF qpdf;
    qpdf.emptyPDF();
    auto resources = fontResources(qpdf);
    auto formula = form(qpdf, "0.9 0.8 0.3 rg 0 0 120 40 re f 0 g BT /F1 12 Tf 8 15 Td (Formula x+y) Tj ET",
                        "<< /BBox [0 0 120 40] >>");
    // The form gets its own font resources instead of relying on the page's.
    formula.getDict().replaceKey("/Resources", fontResources(qpdf));
    resources.replaceKey("/XObject", QPDFObjectHandle::newDictionary());
    resources.getKey("/XObject").replaceKey("/Fm1", formula);
    std::string content;
    for (double y : {150.0, 376.0, 600.0}) {
        for (double x : {40.0, 246.0, 452.0}) {
            content += "q 1 0 0 1 " + std::to_string(x) + " " + std::to_string(y) + " cm /Fm1 Do Q\n";
        }
    }
    content += "q 1 0 0 1 300 476 cm /Fm1 Do Q\nq 1 0 0 1 330 270 cm /Fm1 Do Q\n";
    return middlePage(qpdf, resources, content);
}

std::vector<std::uint8_t> imagesAcrossPdf() {
    QPDF qpdf;
    qpdf.emptyPDF();
    auto resources = fontResources(qpdf);
    resources.replaceKey("/XObject", QPDFObjectHandle::newDictionary());
    for (int which = 0; which < 2; ++which) {
        // Half a point a sample: painting out the samples an area touches reaches no further.
        constexpr int kWidth = 400;
        constexpr int kHeight = 320;
        // The first image brightens left to right, with x / 2 running from 0 to 199. The second
        // darkens top to bottom, from 255 down to 255 - 319 / 2 = 96.
        auto image = greyImage(qpdf, kWidth, kHeight, [which](int x, int y) { return which == 0 ? x / 2 : 255 - y / 2; });
        if (which == 1) {  // seen through a soft mask of its own
            // The mask values 30 + (x + y) % 200 run from 30 to 229, so no part of the second
            // image is fully hidden or fully shown.
            auto mask = greyImage(qpdf, kWidth, kHeight, [](int x, int y) { return 30 + (x + y) % 200; });
            image.getDict().replaceKey("/SMask", mask);
        }
        resources.getKey("/XObject").replaceKey(which == 0 ? "/Im1" : "/Im2", image);
    }
    // Each 400 by 320 image is drawn at 200 by 160 points, side by side at x 100 and 312 with a
    // 12-point gap, and both span y 320 to 480.
    return middlePage(qpdf, resources,
                      "q 200 0 0 160 100 320 cm /Im1 Do Q\nq 200 0 0 160 312 320 cm /Im2 Do Q\n");
}

// Builds one form with an isolated transparency group whose knockout flag is `knockout`. It holds
// two overlapping rectangles and a stroke at half opacity, plus a label. Knockout decides whether
// those shapes composite with each other inside the group or each one replaces what the group
// painted before it.
std::vector<std::uint8_t> transparencyGroupsPdf(bool knockout) {
    QPDF qpdf;
    qpdf.emptyPDF();
    auto half = QPDFObjectHandle::parse("<< /Type /ExtGState /ca 0.5 /CA 0.5 >>");
    auto groupResources = fontResources(qpdf);
    groupResources.replaceKey("/ExtGState", QPDFObjectHandle::newDictionary());
    groupResources.getKey("/ExtGState").replaceKey("/Half", half);
    auto group = form(qpdf,
                      "q /Half gs 1 0 0 rg 0 0 140 90 re f 0 0 1 rg 70 40 140 90 re f "
                      "0 0.6 0 RG 4 w 10 110 m 200 10 l S Q "
                      "BT /F1 11 Tf 6 6 Td (all at 50% alpha) Tj ET",
                      std::string("<< /BBox [0 0 210 130] /Group << /S /Transparency /I true /K ") +
                          (knockout ? "true" : "false") + " >> >>");
    group.getDict().replaceKey("/Resources", groupResources);
    auto resources = fontResources(qpdf);
    resources.replaceKey("/XObject", QPDFObjectHandle::newDictionary());
    resources.getKey("/XObject").replaceKey("/Grp", group);
    // The group is drawn twice: at full size from (150, 330), and at 0.8 scale from (300, 140),
    // where it covers 168 by 104 points.
    return middlePage(qpdf, resources,
                      "q 1 0 0 1 150 330 cm /Grp Do Q\n"
                      "q 0.8 0 0 0.8 300 140 cm /Grp Do Q\n"
                      "BT /F1 12 Tf 40 300 Td (Group label) Tj ET\n");
}

std::vector<std::uint8_t> softMaskPdf() {
    QPDF qpdf;
    qpdf.emptyPDF();
    auto mask = form(qpdf,
                     "0 g 0 0 612 792 re f 1 g BT /F1 30 Tf 60 380 Td (MASKED WORDS SHOW) Tj ET "
                     "0.6 g 480 300 100 200 re f",
                     "<< /BBox [0 0 612 792] /Group << /S /Transparency /CS /DeviceGray >> >>");
    mask.getDict().replaceKey("/Resources", fontResources(qpdf));
    // As a luminosity mask the black page hides everything, the white words show fully and the 0.6
    // grey rectangle lets 60 percent through. The blue band painted under /Masked therefore
    // appears only in the words and in that rectangle.
    auto state = QPDFObjectHandle::parse("<< /Type /ExtGState /SMask << /Type /Mask /S /Luminosity >> >>");
    state.getKey("/SMask").replaceKey("/G", mask);
    auto resources = fontResources(qpdf);
    resources.replaceKey("/ExtGState", QPDFObjectHandle::newDictionary());
    resources.getKey("/ExtGState").replaceKey("/Masked", state);
    return middlePage(qpdf, resources, "q /Masked gs 0 0 1 rg 0 280 612 240 re f Q\n");
}

std::vector<std::uint8_t> patternsPdf() {
    QPDF qpdf;
    qpdf.emptyPDF();
    // A coloured tiling cell of 60 by 25 points holds a 58 by 23 tinted box and a word in 8-point
    // /F1. The pattern keys are copied onto the stream's dictionary just below.
    auto tiling = qpdf.newStream("0.9 0.9 1 rg 0 0 58 23 re f 0 g BT /F1 8 Tf 2 9 Td (TILEWORD) Tj ET");
    auto tilingDict = QPDFObjectHandle::parse(
        "<< /Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 60 25] /XStep 60 /YStep 25 >>");
    for (const auto& key : tilingDict.getKeys()) tiling.getDict().replaceKey(key, tilingDict.getKey(key));
    tiling.getDict().replaceKey("/Resources", fontResources(qpdf));
    // The axial shading runs from red at x = 150 to blue at x = 460 and is extended past both
    // ends. The same dictionary serves both the shading pattern and the direct sh operator.
    auto axial = QPDFObjectHandle::parse(
        "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [150 0 460 0] /Extend [true true] "
        "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0.5 1] /N 1 >> >>");
    auto shadingPattern = QPDFObjectHandle::parse("<< /Type /Pattern /PatternType 2 >>");
    shadingPattern.replaceKey("/Shading", axial);
    auto resources = fontResources(qpdf);
    resources.replaceKey("/Pattern", QPDFObjectHandle::newDictionary());
    resources.getKey("/Pattern").replaceKey("/Tiles", tiling);
    resources.getKey("/Pattern").replaceKey("/Ramp", shadingPattern);
    resources.replaceKey("/Shading", QPDFObjectHandle::newDictionary());
    resources.getKey("/Shading").replaceKey("/Sh1", axial);
    // Three bands 310 points wide start at x = 150: the tiles at y 420 to 480, the shading pattern
    // at 340 to 400, and the shading painted with sh inside a clip at 250 to 320.
    return middlePage(qpdf, resources,
                      "q /Pattern cs /Tiles scn 150 420 310 60 re f Q\n"
                      "q /Pattern cs /Ramp scn 150 340 310 60 re f Q\n"
                      "q 150 250 310 70 re W n /Sh1 sh Q\n");
}

}  // namespace vellora::engine::testing

namespace vellora::engine::testing {

namespace {

// The pages of another document appended to this one; `source` holds that document, and must
// live until this one is written (QPDF copies stream data only then).
void appendPagesOf(QPDF& qpdf, QPDF& source, const std::vector<std::uint8_t>& other) {
    // "appended" is the description QPDF uses for this input. Each page is then copied across and
    // added after the existing ones.
    source.processMemoryFile("appended", reinterpret_cast<const char*>(other.data()), other.size());
    for (auto& page : QPDFPageDocumentHelper(source).getAllPages()) {
        QPDFPageDocumentHelper(qpdf).addPage(qpdf.copyForeignObject(page.getObjectHandle()), false);
    }
}

QPDFObjectHandle plantedPage(QPDF& qpdf, QPDFObjectHandle resources, const std::vector<std::string>& lines,
                             const std::string& more = "") {
    // Lines are stacked from (72, 700) in 11-point /F1 with 18 points of leading, with T* moving
    // to each next line. `more` is added after the text block ends.
    std::string content = "BT /F1 11 Tf 18 TL 72 700 Td\n";
    for (const auto& line : lines) content += "(" + line + ") Tj T*\n";
    return addPage(qpdf, resources, content + "ET\n" + more);
}

}  // namespace

// Builds a document from three built pages and then the pages of a cairo document and a TeX
// document, all carrying the same personal details. The same details also sit in the catalogue's
// form, outlines, layers, attachment, open action and metadata, and in the trailer's Info
// dictionary.
std::vector<std::uint8_t> plantedSecretsPdf() {
    QPDF qpdf;
    qpdf.emptyPDF();
    auto resources = fontResources(qpdf);
    // A layer that is hidden when the document opens.
    auto layer = qpdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /OCG /Name (Draft notes) >>"));
    auto properties = QPDFObjectHandle::newDictionary();
    // Content marked with /OC /Layer1 reaches this layer through the page's /Properties resource.
    properties.replaceKey("/Layer1", layer);
    resources.replaceKey("/Properties", properties);

    // The first page shows the name whole, next to an email address, and again split over two
    // lines. It also draws one more line inside the layer.
    auto first = plantedPage(qpdf, resources,
                             {"Dear Ada Quillfeather, your statement is attached.",
                              "Write to ada.q@example.org with questions, or ask for",
                              "Ada", "Quillfeather in person at the front desk."},
                             "/OC /Layer1 BDC BT /F1 11 Tf 72 300 Td (Draft wording only) Tj ET EMC\n");
    // The second page holds the name and a card number, and /Rotate shows it turned by 90 degrees.
    auto turned = plantedPage(qpdf, resources, {"Turned page for Ada Quillfeather to keep.", "Card 4111 1111 1111 1111 on file."});
    turned.replaceKey("/Rotate", QPDFObjectHandle::newInteger(90));
    auto body = form(qpdf, "BT /F1 11 Tf 72 500 Td (Form text names Ada Quillfeather and ada.q@example.org here.) Tj ET",
                     "<< /BBox [0 0 612 792] >>");
    body.getDict().replaceKey("/Resources", fontResources(qpdf));
    auto formResources = fontResources(qpdf);
    formResources.replaceKey("/XObject", QPDFObjectHandle::newDictionary());
    formResources.getKey("/XObject").replaceKey("/Body", body);
    // The third page's own line is in its content stream, while the personal details come from the
    // /Body form it draws.
    auto third = plantedPage(qpdf, formResources, {"Other words on the form page stay."}, "q /Body Do Q\n");

    // A note, a field, an attached file and a thumbnail.
    auto note = qpdf.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Annot /Subtype /Text /Rect [500 80 520 100] /Contents (Call Ada Quillfeather back) >>"));
    // The text field's value and its prepared appearance both hold the name. /P links the field to
    // the third page, and /DA names /Helv, which the AcroForm /DR below defines.
    auto field = qpdf.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Annot /Subtype /Widget /FT /Tx /T (Holder) /V (Ada Quillfeather) /Rect [72 40 300 60] "
        "/DA (/Helv 10 Tf 0 g) >>"));
    field.replaceKey("/P", third);
    auto appearance = form(qpdf, "/Tx BMC BT /Helv 10 Tf 2 5 Td (Ada Quillfeather) Tj ET EMC", "<< /BBox [0 0 228 20] >>");
    field.replaceKey("/AP", QPDFObjectHandle::parse("<< >>"));
    field.getKey("/AP").replaceKey("/N", appearance);
    auto annotations = QPDFObjectHandle::newArray();
    annotations.appendItem(note);
    annotations.appendItem(field);
    third.replaceKey("/Annots", annotations);
    // /Thumb here is a stream of plain text, and /PieceInfo keeps the name in private editor data.
    first.replaceKey("/Thumb", qpdf.newStream("thumbnail of Ada Quillfeather"));
    first.replaceKey("/PieceInfo", QPDFObjectHandle::parse("<< /Editor << /Private (Ada Quillfeather) >> >>"));

    // The other producers' font kinds: cairo's TrueType subsets and TeX's Type 1 fonts.
    const auto sans = cairoTextPdf("DejaVu Sans", {{"Sans page for Ada Quillfeather remains.", 72, 100},
                                                     {"Reach ada.q@example.org any day.", 72, 130}}, 11);
    const auto typeset = texPdf({"Typeset for Ada Quillfeather, paid with 4111 1111 1111 1111 today."});
    // The sources are declared here so they live until write at the end, as appendPagesOf
    // requires.
    QPDF sansSource, typesetSource;
    appendPagesOf(qpdf, sansSource, sans);
    appendPagesOf(qpdf, typesetSource, typeset);

    auto root = qpdf.getRoot();
    auto acroForm = QPDFObjectHandle::parse("<< /DR << /Font << /Helv << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>");
    acroForm.replaceKey("/Fields", QPDFObjectHandle::newArray());
    acroForm.getKey("/Fields").appendItem(field);
    root.replaceKey("/AcroForm", acroForm);
    // Two outline entries are linked by /Next and /Prev under one root. Each /Dest starts with
    // null because the parsed array cannot name a page, and setArrayItem then puts the first or
    // third page in its place.
    auto outlines = qpdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines /Count 2 >>"));
    auto entry = qpdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Title (Statement of Ada Quillfeather) >>"));
    auto other = qpdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Title (Terms and conditions) >>"));
    entry.replaceKey("/Parent", outlines);
    entry.replaceKey("/Next", other);
    entry.replaceKey("/Dest", QPDFObjectHandle::parse("[ null /Fit ]"));
    entry.getKey("/Dest").setArrayItem(0, first);
    other.replaceKey("/Parent", outlines);
    other.replaceKey("/Prev", entry);
    other.replaceKey("/Dest", QPDFObjectHandle::parse("[ null /Fit ]"));
    other.getKey("/Dest").setArrayItem(0, third);
    outlines.replaceKey("/First", entry);
    outlines.replaceKey("/Last", other);
    root.replaceKey("/Outlines", outlines);
    // The layer is listed among /OCGs and switched /OFF in the default configuration, which is
    // what hides it on opening.
    auto ocProperties = QPDFObjectHandle::parse("<< /OCGs [] /D << /OFF [] >> >>");
    ocProperties.getKey("/OCGs").appendItem(layer);
    ocProperties.getKey("/D").getKey("/OFF").appendItem(layer);
    root.replaceKey("/OCProperties", ocProperties);
    auto attached = qpdf.newStream("Account holder: Ada Quillfeather, ada.q@example.org");
    attached.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/EmbeddedFile"));
    auto fileSpecification = qpdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Filespec /F (holder.txt) /EF << >> >>"));
    fileSpecification.getKey("/EF").replaceKey("/F", attached);
    // The embedded files name tree pairs the name (holder.txt) with the file specification
    // appended after it.
    auto names = QPDFObjectHandle::parse("<< /EmbeddedFiles << /Names [(holder.txt)] >> >>");
    names.getKey("/EmbeddedFiles").getKey("/Names").appendItem(fileSpecification);
    root.replaceKey("/Names", names);
    // \\( in the C++ literal becomes \( in the PDF string, so the parentheses of the script call
    // stay escaped.
    root.replaceKey("/OpenAction", QPDFObjectHandle::parse("<< /S /JavaScript /JS (app.alert\\('Ada Quillfeather'\\)) >>"));
    auto xmp = qpdf.newStream("<x:xmpmeta xmlns:x='adobe:ns:meta/'><dc:creator>Ada Quillfeather</dc:creator></x:xmpmeta>");
    xmp.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
    xmp.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/XML"));
    root.replaceKey("/Metadata", xmp);
    // The document information dictionary hangs off the trailer, not the catalogue.
    auto info = qpdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Title (Statement for Ada Quillfeather) /Author (Bank) >>"));
    qpdf.getTrailer().replaceKey("/Info", info);
    return write(qpdf);
}

}  // namespace vellora::engine::testing
