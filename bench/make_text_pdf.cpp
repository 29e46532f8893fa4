// Writes a Letter-size document of dense running text, the kind of page the
// render benchmarks time: make_text_pdf OUT.pdf [PAGES] [FIRST] [IMAGE_BYTES]
// FIRST numbers the pages from there, so that documents differ; IMAGE_BYTES adds a grey
// image of about that many bytes of noise to every page (weight that does not compress, as
// scans have).
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

namespace {

// The pool holds only lowercase letters, so lines built from it need no escaping inside PDF string
// parentheses.
constexpr const char* kWords[] = {"document", "render",  "page",   "quality", "vector",  "glyph",   "the",
                                  "of",       "and",     "raster", "cairo",   "stream",  "object",  "font",
                                  "width",    "height",  "scale",  "thumbnail", "content", "is",    "a",
                                  "pixels",   "points",  "margin", "paragraph", "with",   "to",     "in"};

std::string pageContent(int pageNumber) {
    std::ostringstream content;
    // The title goes at 54,740 in 14 pt; the body starts at 54,716 in 9 pt with a 10.5 pt leading.
    content << "BT /F1 14 Tf 54 740 Td (Chapter " << pageNumber << ") Tj ET\n";
    content << "BT /F2 9 Tf 10.5 TL 54 716 Td\n";
    // Seeding from the page number gives each page its own text, and the same number always gives
    // the same text.
    unsigned seed = static_cast<unsigned>(pageNumber) * 2654435761u;
    for (int line = 0; line < 64; ++line) {
        std::string text;
        // Words are added until the line has at least 110 characters, trailing space included.
        while (text.size() < 110) {
            seed = seed * 1103515245u + 12345u;
            text += kWords[(seed >> 16) % std::size(kWords)];
            text += ' ';
        }
        // The ' operator moves to the next line before showing text. The first line sits at 705.5
        // and the 64th at 716 - 64 x 10.5 = 44 points.
        content << "(" << text << ") '\n";
    }
    content << "ET\n";
    return content.str();
}

// A square grey image of noise, drawn in the page's lower right corner as /Im1.
QPDFObjectHandle noiseImage(QPDF& qpdf, int bytes, unsigned seed) {
    // The side is the truncated square root, at least 1: 100000 bytes give 316 x 316 = 99856
    // pixels.
    const int side = std::max(1, static_cast<int>(std::sqrt(bytes)));
    std::string pixels(static_cast<std::size_t>(side) * side, '\0');
    for (auto& pixel : pixels) {
        seed = seed * 1103515245u + 12345u;
        // The top byte of the state is its most random part; such noise barely compresses.
        pixel = static_cast<char>(seed >> 24);
    }
    // The stream holds the raw samples unfiltered, one byte per pixel, matching /DeviceGray at 8
    // bits.
    auto image = qpdf.newStream(pixels);
    image.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    image.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
    image.getDict().replaceKey("/Width", QPDFObjectHandle::newInteger(side));
    image.getDict().replaceKey("/Height", QPDFObjectHandle::newInteger(side));
    image.getDict().replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceGray"));
    image.getDict().replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "Usage: make_text_pdf OUT.pdf [PAGES] [FIRST] [IMAGE_BYTES]\n";
        return 2;
    }
    // atoi yields 0 for text that is not a number, so a bad PAGES writes no pages and a bad
    // IMAGE_BYTES adds no image.
    const int pages = argc > 2 ? std::atoi(argv[2]) : 20;
    const int first = argc > 3 ? std::atoi(argv[3]) : 1;
    const int imageBytes = argc > 4 ? std::atoi(argv[4]) : 0;
    QPDF qpdf;
    qpdf.emptyPDF();
    // The base fonts are named without embedding, and as indirect objects they are shared by every
    // page.
    auto font = [&](const char* name) {
        return qpdf.makeIndirectObject(QPDFObjectHandle::parse(
            std::string("<< /Type /Font /Subtype /Type1 /Encoding /WinAnsiEncoding /BaseFont /") + name + " >>"));
    };
    auto resources = QPDFObjectHandle::parse("<< /Font << >> >>");
    resources.getKey("/Font").replaceKey("/F1", font("Helvetica-Bold"));
    resources.getKey("/Font").replaceKey("/F2", font("Times-Roman"));
    QPDFPageDocumentHelper helper(qpdf);
    for (int n = first; n < first + pages; ++n) {
        auto page = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] >>");
        std::string content = pageContent(n);
        if (imageBytes > 0) {
            // A shallow copy lets this page gain /XObject without changing the shared dictionary,
            // while the font references stay shared.
            auto pageResources = resources.shallowCopy();
            pageResources.replaceKey("/XObject", QPDFObjectHandle::newDictionary());
            // Seeding with the page number makes each image's noise differ from page to page.
            pageResources.getKey("/XObject").replaceKey("/Im1", noiseImage(qpdf, imageBytes, static_cast<unsigned>(n)));
            page.replaceKey("/Resources", pageResources);
            // The matrix scales the unit image square to 100 x 100 points at 480,30, the lower
            // right of the 612 x 792 page.
            content += "q 100 0 0 100 480 30 cm /Im1 Do Q\n";
        } else {
            page.replaceKey("/Resources", resources);
        }
        page.replaceKey("/Contents", qpdf.newStream(content));
        // Passing false appends the page after those already added.
        helper.addPage(QPDFPageObjectHelper(qpdf.makeIndirectObject(page)), false);
    }
    QPDFWriter writer(qpdf, argv[1]);
    // The text streams compress well, while the noise images keep nearly their full size.
    writer.setCompressStreams(true);
    writer.write();
    return 0;
}
