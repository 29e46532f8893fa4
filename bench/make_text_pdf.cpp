// Writes a Letter-size document of dense running text, the kind of page the
// render benchmarks time: make_text_pdf OUT.pdf [PAGES]
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

namespace {

constexpr const char* kWords[] = {"document", "render",  "page",   "quality", "vector",  "glyph",   "the",
                                  "of",       "and",     "raster", "cairo",   "stream",  "object",  "font",
                                  "width",    "height",  "scale",  "thumbnail", "content", "is",    "a",
                                  "pixels",   "points",  "margin", "paragraph", "with",   "to",     "in"};

std::string pageContent(int pageNumber) {
    std::ostringstream content;
    content << "BT /F1 14 Tf 54 740 Td (Chapter " << pageNumber << ") Tj ET\n";
    content << "BT /F2 9 Tf 10.5 TL 54 716 Td\n";
    unsigned seed = static_cast<unsigned>(pageNumber) * 2654435761u;
    for (int line = 0; line < 64; ++line) {
        std::string text;
        while (text.size() < 110) {
            seed = seed * 1103515245u + 12345u;
            text += kWords[(seed >> 16) % std::size(kWords)];
            text += ' ';
        }
        content << "(" << text << ") '\n";
    }
    content << "ET\n";
    return content.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "Usage: make_text_pdf OUT.pdf [PAGES]\n";
        return 2;
    }
    const int pages = argc > 2 ? std::atoi(argv[2]) : 20;
    QPDF qpdf;
    qpdf.emptyPDF();
    auto font = [&](const char* name) {
        return qpdf.makeIndirectObject(QPDFObjectHandle::parse(
            std::string("<< /Type /Font /Subtype /Type1 /Encoding /WinAnsiEncoding /BaseFont /") + name + " >>"));
    };
    auto resources = QPDFObjectHandle::parse("<< /Font << >> >>");
    resources.getKey("/Font").replaceKey("/F1", font("Helvetica-Bold"));
    resources.getKey("/Font").replaceKey("/F2", font("Times-Roman"));
    QPDFPageDocumentHelper helper(qpdf);
    for (int n = 1; n <= pages; ++n) {
        auto page = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] >>");
        page.replaceKey("/Resources", resources);
        page.replaceKey("/Contents", qpdf.newStream(pageContent(n)));
        helper.addPage(QPDFPageObjectHelper(qpdf.makeIndirectObject(page)), false);
    }
    QPDFWriter writer(qpdf, argv[1]);
    writer.setCompressStreams(true);
    writer.write();
    return 0;
}
