/*
 * Builds in-memory PDFs for the compression tests with QPDF. Helpers make Flate data, a Helvetica
 * font object, photo-like and bilevel scan samples, image XObject streams and 612 x 792 point
 * pages, and writePdf serialises the document with a fixed ID. buildRepeatedImagePdf gives every
 * page its own uncompressed copy of one image, an unused font and two content streams.
 * buildPhotoAndScanPdf makes two pages of Flate-compressed images, plus a link and a two-entry
 * outline that point at the page objects.
 */
#include "compress_fixtures.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include <qpdf/Pl_Buffer.hh>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>


namespace vellora::engine::testing {

namespace {

// finish flushes the compressor into the buffer; only after it does the buffer hold the whole
// deflated stream.
std::string flate(const std::string& data) {
    Pl_Buffer buffer("flated");
    Pl_Flate compress("flate", &buffer, Pl_Flate::a_deflate);
    compress.writeString(data);
    compress.finish();
    auto bytes = buffer.getBufferSharedPointer();
    return {reinterpret_cast<const char*>(bytes->getBuffer()), bytes->getSize()};
}

QPDFObjectHandle helvetica(QPDF& qpdf) {
    // Each call makes a new indirect object, so two calls give two separate fonts.
    return qpdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
}

// Samples that look like a photo: smooth shading with a little grain, so that JPEG wins over Flate.
std::string photoSamples(int width, int height, int components) {
    std::string samples;
    samples.reserve(static_cast<std::size_t>(width) * height * components);
    // A linear congruential generator with a fixed seed, so every run gives the same samples.
    unsigned grain = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < components; ++c) {
                grain = grain * 1103515245u + 12345u;
                // The sine swings 90 either side of 128, from 38 to 218, and the mix of x and y
                // differs per component so the channels are not equal.
                const double wave = std::sin((x * (c + 1) + y * (3 - c)) * 0.01) * 90 + 128;
                // Through unsigned char: a double above 127 does not fit a (signed) char.
                samples.push_back(static_cast<char>(
                    static_cast<unsigned char>(std::clamp(wave + static_cast<int>(grain >> 28) - 8, 0.0, 255.0))));
            }
        }
    }
    return samples;
}

// Bilevel samples, 1 bit a pixel, rows padded to a byte: black lines of "text" on white.
std::string scanSamples(int width, int height) {
    // Each row is padded to whole bytes: 600 pixels take 75 bytes.
    const int rowBytes = (width + 7) / 8;
    std::string samples(static_cast<std::size_t>(rowBytes) * height, '\0');
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Black bars 12 rows tall every 40 rows and 55 pixels wide every 70 pixels.
            const bool black = (y % 40) < 12 && (x % 70) < 55;
            // In DeviceGray 1-bit samples, 0 is black.
            if (!black) samples[static_cast<std::size_t>(y) * rowBytes + x / 8] |= static_cast<char>(0x80 >> (x % 8));
        }
    }
    return samples;
}

QPDFObjectHandle imageStream(QPDF& qpdf, int width, int height, const std::string& colourSpace, int bits,
                             const std::string& samples, bool compressed) {
    auto image = qpdf.newStream();
    image.replaceDict(QPDFObjectHandle::parse("<< /Type /XObject /Subtype /Image /Width " + std::to_string(width) +
                                              " /Height " + std::to_string(height) + " /ColorSpace " + colourSpace +
                                              " /BitsPerComponent " + std::to_string(bits) + " >>"));
    // Compressed data gets a /FlateDecode filter; uncompressed data gets no filter; neither gets
    // decode parameters.
    if (compressed) {
        image.replaceStreamData(flate(samples), QPDFObjectHandle::newName("/FlateDecode"), QPDFObjectHandle::newNull());
    } else {
        image.replaceStreamData(samples, QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
    }
    return image;
}

QPDFPageObjectHelper addPage(QPDF& qpdf, QPDFObjectHandle resources, QPDFObjectHandle contents) {
    // A letter-size page, 612 x 792 points.
    auto page = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] >>");
    page.replaceKey("/Resources", resources);
    page.replaceKey("/Contents", contents);
    QPDFPageObjectHelper helper(qpdf.makeIndirectObject(page));
    // Passing false appends the page after those already there, so pages keep the order they were
    // built in.
    QPDFPageDocumentHelper(qpdf).addPage(helper, false);
    return helper;
}

// Written plainly, as a scanner or an office program might: no object streams.
std::vector<std::uint8_t> writePdf(QPDF& qpdf) {
    QPDFWriter writer(qpdf);
    writer.setOutputMemory();
    // A fixed /ID makes the output the same for the same document on every run.
    writer.setStaticID(true);
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    return {buffer->getBuffer(), buffer->getBuffer() + buffer->getSize()};
}

}  // namespace

std::vector<std::uint8_t> buildRepeatedImagePdf(int pageCount) {
    QPDF qpdf;
    qpdf.emptyPDF();
    // The samples are made once, but imageStream is called per page, so each page still gets its
    // own stream object.
    const std::string samples = photoSamples(256, 256, 3);
    for (int number = 1; number <= pageCount; ++number) {
        auto resources = QPDFObjectHandle::newDictionary();
        auto fonts = QPDFObjectHandle::newDictionary();
        fonts.replaceKey("/F1", helvetica(qpdf));
        // /Unused is never named in the content streams.
        fonts.replaceKey("/Unused", helvetica(qpdf));
        resources.replaceKey("/Font", fonts);
        auto images = QPDFObjectHandle::newDictionary();
        images.replaceKey("/Im1", imageStream(qpdf, 256, 256, "/DeviceRGB", 8, samples, false));
        resources.replaceKey("/XObject", images);
        auto contents = QPDFObjectHandle::newArray();
        // The image is drawn 256 points square with its lower-left corner at 72, 400.
        contents.appendItem(qpdf.newStream("q 256 0 0 256 72 400 cm /Im1 Do Q\n"));
        contents.appendItem(qpdf.newStream("BT /F1 24 Tf 72 700 Td (Repeated page " + std::to_string(number) + ") Tj ET\n"));
        addPage(qpdf, resources, contents);
    }
    return writePdf(qpdf);
}

std::vector<std::uint8_t> buildPhotoAndScanPdf() {
    QPDF qpdf;
    qpdf.emptyPDF();
    auto font = helvetica(qpdf);

    // 1200 pixels drawn in 144 points (2 inches) gives 600 dpi.
    auto photo = imageStream(qpdf, 1200, 1200, "/DeviceRGB", 8, photoSamples(1200, 1200, 3), true);
    // The soft mask is a greyscale image of the same size.
    photo.getDict().replaceKey("/SMask", imageStream(qpdf, 1200, 1200, "/DeviceGray", 8, photoSamples(1200, 1200, 1), true));
    // Parsing with the document lets the "n 0 R" references produced by unparse resolve to this
    // document's objects.
    auto first = addPage(qpdf,
                         QPDFObjectHandle::parse(&qpdf, "<< /Font << /F1 " + font.unparse() + " >> /XObject << /Im1 " +
                                                 photo.unparse() + " >> >>"),
                         qpdf.newStream("BT /F1 24 Tf 72 700 Td (Photo page) Tj ET q 144 0 0 144 72 400 cm /Im1 Do Q\n"));

    auto scan = imageStream(qpdf, 600, 600, "/DeviceGray", 1, scanSamples(600, 600), true);
    auto grey = imageStream(qpdf, 800, 800, "/DeviceGray", 8, photoSamples(800, 800, 1), true);
    auto second = addPage(qpdf,
                          QPDFObjectHandle::parse(&qpdf, "<< /Font << /F1 " + font.unparse() + " >> /XObject << /Scan " +
                                                  scan.unparse() + " /Grey " + grey.unparse() + " >> >>"),
                          qpdf.newStream("BT /F1 24 Tf 72 700 Td (Scan page) Tj ET q 144 0 0 144 72 400 cm /Scan Do Q "
                                         "q 144 0 0 144 300 400 cm /Grey Do Q\n"));

    // The same reference to page 2 serves both the link and the "Scan" bookmark.
    const auto secondRef = second.getObjectHandle().unparse();
    // The link covers the page title, without a visible border, and opens page 2 fitted to the
    // window.
    first.getObjectHandle().replaceKey(
        "/Annots", QPDFObjectHandle::parse(&qpdf, "[<< /Type /Annot /Subtype /Link /Rect [72 690 300 730] /Border [0 0 0] /Dest [" +
                                           secondRef + " /Fit] >>]"));
    // Two bookmarks, one per page.
    auto outlines = qpdf.makeIndirectObject(QPDFObjectHandle::parse(&qpdf, "<< /Type /Outlines >>"));
    auto photoMark = qpdf.makeIndirectObject(QPDFObjectHandle::parse(&qpdf, 
        "<< /Title (Photo) /Dest [" + first.getObjectHandle().unparse() + " /Fit] >>"));
    // Two outline items chained through /Next and /Prev under one /Outlines root, with /Count 2.
    auto scanMark = qpdf.makeIndirectObject(QPDFObjectHandle::parse(&qpdf, "<< /Title (Scan) /Dest [" + secondRef + " /Fit] >>"));
    photoMark.replaceKey("/Parent", outlines);
    photoMark.replaceKey("/Next", scanMark);
    scanMark.replaceKey("/Parent", outlines);
    scanMark.replaceKey("/Prev", photoMark);
    outlines.replaceKey("/First", photoMark);
    outlines.replaceKey("/Last", scanMark);
    outlines.replaceKey("/Count", QPDFObjectHandle::newInteger(2));
    qpdf.getRoot().replaceKey("/Outlines", outlines);
    return writePdf(qpdf);
}

}  // namespace vellora::engine::testing
