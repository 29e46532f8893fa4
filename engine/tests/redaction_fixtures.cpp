#include "redaction_fixtures.hpp"

#include <cairo-pdf.h>
#include <cairo.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace vellora::engine::testing {

namespace {

cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int length) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(closure);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

std::vector<std::uint8_t> write(QPDF& qpdf) {
    QPDFWriter writer(qpdf);
    writer.setOutputMemory();
    writer.setDeterministicID(true);
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    return {buffer->getBuffer(), buffer->getBuffer() + buffer->getSize()};
}

QPDFObjectHandle helvetica(QPDF& qpdf) {
    return qpdf.makeIndirectObject(
        QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
}

QPDFObjectHandle addPage(QPDF& qpdf, QPDFObjectHandle resources, const std::string& content) {
    auto page = qpdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] >>"));
    page.replaceKey("/Resources", resources);
    page.replaceKey("/Contents", qpdf.newStream(content));
    QPDFPageDocumentHelper(qpdf).addPage(page, false);
    return page;
}

std::string showLines(const std::vector<TextLine>& lines) {
    std::string content;
    for (const auto& line : lines) {
        content += "BT /F1 14 Tf " + std::to_string(line.x) + " " + std::to_string(792 - line.baseline) + " Td (" +
                   line.text + ") Tj ET\n";
    }
    return content;
}

}  // namespace

std::vector<std::uint8_t> cairoTextPdf(const std::string& family, const std::vector<TextLine>& lines,
                                       double fontSize) {
    std::vector<std::uint8_t> bytes;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(appendTo, &bytes, 612, 792);
    cairo_t* cr = cairo_create(surface);
    cairo_select_font_face(cr, family.c_str(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, fontSize);
    for (const auto& line : lines) {
        cairo_move_to(cr, line.x, line.baseline);
        cairo_show_text(cr, line.text.c_str());
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return bytes;
}

std::vector<std::uint8_t> texPdf(const std::vector<std::string>& paragraphs) {
    const auto folder = std::filesystem::temp_directory_path() / ("vellora-tex-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    {
        std::ofstream tex(folder / "doc.tex");
        tex << "\\documentclass{article}\\pagestyle{empty}\\begin{document}\n";
        for (const auto& paragraph : paragraphs) tex << paragraph << "\n\n";
        tex << "\\end{document}\n";
    }
    const std::string command = "cd '" + folder.string() +
                                "' && pdflatex -interaction=batchmode -halt-on-error doc.tex >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("pdflatex failed");
    std::ifstream pdf(folder / "doc.pdf", std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(pdf), {}};
    std::filesystem::remove_all(folder);
    return bytes;
}

std::vector<std::uint8_t> scannedPagePdf(const std::string& text, double baseline) {
    QPDF qpdf;
    qpdf.emptyPDF();
    constexpr int kWidth = 306;
    constexpr int kHeight = 396;
    std::string pixels(kWidth * kHeight, '\0');
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) pixels[y * kWidth + x] = static_cast<char>(80 + (x + y) % 100);
    }
    auto image = qpdf.newStream(pixels);
    image.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    image.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
    image.getDict().replaceKey("/Width", QPDFObjectHandle::newInteger(kWidth));
    image.getDict().replaceKey("/Height", QPDFObjectHandle::newInteger(kHeight));
    image.getDict().replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceGray"));
    image.getDict().replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
    auto resources = QPDFObjectHandle::parse("<< /Font << >> /XObject << >> >>");
    resources.getKey("/Font").replaceKey("/F1", helvetica(qpdf));
    resources.getKey("/XObject").replaceKey("/Scan", image);
    addPage(qpdf, resources,
            "q 612 0 0 792 0 0 cm /Scan Do Q\nBT 3 Tr /F1 14 Tf 72 " + std::to_string(792 - baseline) + " Td (" +
                text + ") Tj ET\n");
    return write(qpdf);
}

std::vector<std::uint8_t> type3TextPdf(const std::vector<TextLine>& lines) {
    QPDF qpdf;
    qpdf.emptyPDF();
    auto glyph = qpdf.newStream("500 0 0 0 450 700 d1 0 0 450 700 re f");
    auto procs = QPDFObjectHandle::newDictionary();
    std::string differences = "[32 /space";
    std::string widths = "[";
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        differences += std::string(" /") + letter;
        procs.replaceKey(std::string("/") + letter, glyph);
    }
    procs.replaceKey("/space", qpdf.newStream("500 0 0 0 0 0 d1"));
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

std::vector<std::uint8_t> formPagesPdf(const std::vector<TextLine>& lines) {
    QPDF qpdf;
    qpdf.emptyPDF();
    auto form = qpdf.newStream(showLines(lines));
    auto formResources = QPDFObjectHandle::parse("<< /Font << >> >>");
    formResources.getKey("/Font").replaceKey("/F1", helvetica(qpdf));
    form.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    form.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    form.getDict().replaceKey("/BBox", QPDFObjectHandle::parse("[0 0 612 792]"));
    form.getDict().replaceKey("/Resources", formResources);
    for (int i = 0; i < 2; ++i) {
        auto resources = QPDFObjectHandle::parse("<< /XObject << >> >>");
        resources.getKey("/XObject").replaceKey("/Body", form);
        addPage(qpdf, resources, "q 1 0 0 1 0 0 cm /Body Do Q\n");
    }
    return write(qpdf);
}

}  // namespace vellora::engine::testing
