/*
 * Writes a PDF in which each page shows one full-page Flate-compressed image, sending bytes to a
 * sink as pages arrive. The constructor writes the header, the catalogue and a page tree that
 * already lists every page by its object number. addPage must then be called exactly pageCount
 * times, and finish appends the cross-reference table built from the byte offsets recorded as each
 * object began.
 */
#include "image_pdf_writer.hpp"

#include <cstdio>
#include <locale>
#include <sstream>

#include "vellora/engine/core/error.hpp"

namespace vellora::engine {

namespace {

// Object numbers: 1 catalogue, 2 page tree, then per page its page object,
// its content stream and its image.
constexpr int kCatalog = 1;
constexpr int kPageTree = 2;

// The classic locale keeps the decimal point a period whatever the process locale; ten significant
// digits keep sizes such as 595.2756 intact.
std::string number(double value) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text.precision(10);
    text << value;
    return text.str();
}

std::string reference(int object) { return std::to_string(object) + " 0 R"; }

}  // namespace

// objectOffsets_ has one slot per object, 2 + 3 per page, and slot n - 1 holds the offset of
// object n.
ImagePdfWriter::ImagePdfWriter(const ByteSink& sink, int pageCount)
    : sink_(sink), pageCount_(pageCount), objectOffsets_(static_cast<std::size_t>(2 + 3 * pageCount), 0) {
    // The comment of high bytes marks the file as binary for transfer programs.
    write("%PDF-1.5\n%\xE2\xE3\xCF\xD3\n");
    beginObject(kCatalog);
    write("<< /Type /Catalog /Pages " + reference(kPageTree) + " >>\nendobj\n");
    beginObject(kPageTree);
    std::string kids;
    for (int i = 0; i < pageCount; ++i) {
        if (i > 0) kids += ' ';
        kids += reference(pageObject(i));
    }
    write("<< /Type /Pages /Count " + std::to_string(pageCount) + " /Kids [" + kids + "] >>\nendobj\n");
}

void ImagePdfWriter::addPage(const ViewportSize& size, const FlateImage& image) {
    // The Kids list and objectOffsets_ were sized for exactly pageCount pages, so an extra page is
    // refused.
    if (pagesAdded_ >= pageCount_) throw EngineError("More pages than announced");
    const int page = pageObject(pagesAdded_++);
    const int content = page + 1;
    const int picture = page + 2;
    const std::string width = number(size.width);
    const std::string height = number(size.height);

    beginObject(page);
    write("<< /Type /Page /Parent " + reference(kPageTree) + " /MediaBox [0 0 " + width + " " + height +
          "] /Resources << /XObject << /Im0 " + reference(picture) + " >> >> /Contents " + reference(content) +
          " >>\nendobj\n");

    // Scales the unit image square to the MediaBox: for a 612 x 792 page, 612 0 0 792 0 0 cm
    // stretches the image over the whole page.
    const std::string draw = "q " + width + " 0 0 " + height + " 0 0 cm /Im0 Do Q\n";
    writeStream(content, "", reinterpret_cast<const std::uint8_t*>(draw.data()), draw.size());

    const std::string samples = std::to_string(image.channels);
    // Predictor 15 says each row carries a PNG filter byte; Colors repeats the channel count so
    // readers undo the filter with the right pixel width.
    writeStream(picture,
                "/Type /XObject /Subtype /Image /Width " + std::to_string(image.width) + " /Height " +
                    std::to_string(image.height) + " /ColorSpace " +
                    (image.channels == 1 ? "/DeviceGray" : "/DeviceRGB") +
                    " /BitsPerComponent 8 /Filter /FlateDecode /DecodeParms << /Predictor 15 /Colors " + samples +
                    " /BitsPerComponent 8 /Columns " + std::to_string(image.width) + " >> ",
                image.data.data(), image.data.size());
}

void ImagePdfWriter::finish() {
    if (pagesAdded_ != pageCount_) throw EngineError("Fewer pages than announced");
    // startxref must give the byte where xref begins, so the offset is taken before anything of it
    // is written.
    const std::size_t xref = offset_;
    write("xref\n0 " + std::to_string(objectOffsets_.size() + 1) + "\n0000000000 65535 f \n");
    for (const std::size_t at : objectOffsets_) {
        char entry[21];
        // Each entry is exactly 20 bytes: a ten-digit offset, a five-digit generation, n and a
        // two-character line end.
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", at);
        write(entry);
    }
    write("trailer\n<< /Size " + std::to_string(objectOffsets_.size() + 1) + " /Root " + reference(kCatalog) +
          " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
}

void ImagePdfWriter::beginObject(int object) {
    objectOffsets_[static_cast<std::size_t>(object - 1)] = offset_;
    write(std::to_string(object) + " 0 obj\n");
}

void ImagePdfWriter::writeStream(int object, const std::string& dictionary, const std::uint8_t* data,
                                 std::size_t size) {
    beginObject(object);
    write("<< " + dictionary + "/Length " + std::to_string(size) + " >>\nstream\n");
    write(data, size);
    write("\nendstream\nendobj\n");
}

void ImagePdfWriter::write(const std::string& text) {
    write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

void ImagePdfWriter::write(const std::uint8_t* data, std::size_t size) {
    sink_(data, size);
    // offset_ counts every byte sent, which is how beginObject and finish know where objects and
    // the table start.
    offset_ += size;
}

}  // namespace vellora::engine
