/*
 * Builds the in-memory PDFs that engine tests read, using QPDF, and gives helpers to inspect
 * results. Each builder turns a list of PageSpec into page dictionaries through addPages, which
 * makes every page share one Helvetica object named F1, and write serialises the document to
 * bytes; the other builders differ only in the content streams they generate. encryptPdf and
 * isEncryptedPdf rewrite and probe documents with QPDF, while decodePng, isBlack and isWhite read
 * rendered images back as RGBA.
 */
#include "fixtures.hpp"

#include <png.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <sstream>
#include <stdexcept>

namespace vellora::engine::testing {

namespace {

// Turns a Box into the four-number PDF array [llx lly urx ury] used for /MediaBox, /CropBox, /Rect
// and /BBox.
QPDFObjectHandle rectangle(const Box& box) {
    return QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(box.llx, box.lly, box.urx, box.ury));
}

// The appearance is drawn in its own space from the origin, so a box (100, 100, 200, 150) gets a
// 100 x 50 form whose /BBox matches; /Rect then places it on the page. /F 4 sets the annotation's
// print flag.
QPDFObjectHandle blackSquareAnnotation(QPDF& qpdf, const Box& box) {
    const double width = box.urx - box.llx;
    const double height = box.ury - box.lly;
    auto appearance = qpdf.newStream(blackRectangle(0, 0, width, height));
    appearance.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    appearance.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    appearance.getDict().replaceKey("/BBox", rectangle({0, 0, width, height}));
    auto annotation = QPDFObjectHandle::parse("<< /Type /Annot /Subtype /Square /F 4 /AP << >> >>");
    annotation.replaceKey("/Rect", rectangle(box));
    annotation.getKey("/AP").replaceKey("/N", appearance);
    return qpdf.makeIndirectObject(annotation);
}

void addPages(QPDF& qpdf, const std::vector<PageSpec>& pages) {
    // One indirect font object shared by every page, so each content stream can name it F1.
    auto font = qpdf.makeIndirectObject(
        QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
    QPDFPageDocumentHelper helper(qpdf);
    for (const auto& wanted : pages) {
        auto page = QPDFObjectHandle::parse("<< /Type /Page /Resources << /Font << >> >> >>");
        page.getKey("/Resources").getKey("/Font").replaceKey("/F1", font);
        // The explicit media box wins if given, else (0, 0, width, height); /Rotate is written
        // only when non-zero.
        page.replaceKey("/MediaBox", rectangle(wanted.mediaBox.value_or(Box{0, 0, wanted.width, wanted.height})));
        if (wanted.cropBox) page.replaceKey("/CropBox", rectangle(*wanted.cropBox));
        if (wanted.rotation != 0) page.replaceKey("/Rotate", QPDFObjectHandle::newInteger(wanted.rotation));
        if (!wanted.withoutContents) page.replaceKey("/Contents", qpdf.newStream(wanted.content));
        if (wanted.annotation) {
            page.replaceKey("/Annots",
                            QPDFObjectHandle::newArray({blackSquareAnnotation(qpdf, *wanted.annotation)}));
        }
        // false appends the page after those already added rather than in front of them.
        helper.addPage(QPDFPageObjectHelper(qpdf.makeIndirectObject(page)), false);
    }
    // Links go in a second pass because a destination must refer to a page object that may come
    // later in the list; linkToPage is 1-based and at() throws for a number outside the document.
    const auto added = helper.getAllPages();
    for (std::size_t index = 0; index < pages.size(); ++index) {
        if (!pages[index].linkToPage) continue;
        auto link = QPDFObjectHandle::parse("<< /Type /Annot /Subtype /Link /Rect [0 0 72 72] /Border [0 0 0] >>");
        link.replaceKey("/Dest", QPDFObjectHandle::newArray({added.at(*pages[index].linkToPage - 1).getObjectHandle(),
                                                             QPDFObjectHandle::newName("/Fit")}));
        auto page = added[index].getObjectHandle();
        // The link is appended to any existing /Annots, so a square annotation on the same page is
        // kept.
        if (!page.getKey("/Annots").isArray()) page.replaceKey("/Annots", QPDFObjectHandle::newArray());
        page.getKey("/Annots").appendItem(qpdf.makeIndirectObject(link));
    }
}

std::vector<std::uint8_t> write(QPDFWriter& writer) {
    // Writes into a memory buffer, whose bytes are then copied into the returned vector.
    writer.setOutputMemory();
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    return {buffer->getBuffer(), buffer->getBuffer() + buffer->getSize()};
}

}  // namespace

std::vector<std::uint8_t> buildPdf(const std::vector<PageSpec>& pages) {
    QPDF qpdf;
    qpdf.emptyPDF();
    addPages(qpdf, pages);
    QPDFWriter writer(qpdf);
    return write(writer);
}

std::vector<std::uint8_t> buildPdf(int pageCount, const PageSpec& page) {
    return buildPdf(std::vector<PageSpec>(pageCount, page));
}

std::vector<std::uint8_t> buildLabelledPdf(const std::string& label, int pageCount) {
    std::vector<PageSpec> pages(pageCount);
    for (int number = 1; number <= pageCount; ++number) {
        // Page 3 with label "P" shows "P3".
        pages[number - 1].content = "BT /F1 24 Tf 72 700 Td (" + label + std::to_string(number) + ") Tj ET";
    }
    return buildPdf(pages);
}

std::vector<std::uint8_t> buildFooterNumberedPdf(const std::vector<std::string>& printedNumbers, double fontSize) {
    std::vector<PageSpec> pages;
    for (const auto& number : printedNumbers) {
        std::ostringstream content;
        // Helvetica digits are about 0.56 em wide.
        const double width = 0.56 * fontSize * static_cast<double>(number.size());
        // The number is centred on Letter's 612-point width: "12" at 24 points is about 26.88 wide
        // and starts at x = 292.56, on a baseline 36 points up.
        content << "BT /F1 14 Tf 72 700 Td (A page of the report, printed with its number below) Tj ET\n"
                << "BT /F1 " << fontSize << " Tf " << (612 - width) / 2 << " 36 Td (" << number << ") Tj ET";
        pages.push_back(PageSpec{.content = content.str()});
    }
    return buildPdf(pages);
}

std::vector<std::uint8_t> buildEncryptedPdf(const std::string& userPassword, const std::string& ownerPassword) {
    return encryptPdf(buildPdf({PageSpec{}}), userPassword, ownerPassword);
}

bool isEncryptedPdf(const std::vector<std::uint8_t>& pdf) {
    QPDF qpdf;
    // Warnings are silenced and recovery is off, so a damaged file throws instead of being
    // repaired.
    qpdf.setSuppressWarnings(true);
    qpdf.setAttemptRecovery(false);
    try {
        qpdf.processMemoryFile("pdf", reinterpret_cast<const char*>(pdf.data()), pdf.size());
    } catch (const QPDFExc& error) {
        // A password error means the file needs a user password to open; any other QPDF failure
        // counts as not encrypted.
        return error.getErrorCode() == qpdf_e_password;
    }
    // Opening with no password succeeds for files that only have an owner password, and
    // isEncrypted still reports them.
    return qpdf.isEncrypted();
}

std::vector<std::uint8_t> encryptPdf(const std::vector<std::uint8_t>& pdf, const std::string& userPassword,
                                     const std::string& ownerPassword) {
    QPDF qpdf;
    qpdf.processMemoryFile("pdf", reinterpret_cast<const char*>(pdf.data()), pdf.size());
    QPDFWriter writer(qpdf);
    // AES-256 (revision 6) encryption that grants every permission, full printing and encrypted
    // metadata.
    writer.setR6EncryptionParameters(userPassword.c_str(), ownerPassword.c_str(), true, true, true, true, true,
                                     true, qpdf_r3p_full, true);
    return write(writer);
}

std::string denseTextContent(int pageNumber) {
    std::ostringstream content;
    // TL 11 sets the leading, and each ' moves down one line before showing it: 60 lines from y =
    // 740 put the first at 729 and the last at 80.
    content << "BT /F1 9 Tf 11 TL 54 740 Td\n";
    for (int line = 0; line < 60; ++line) {
        content << "(Page " << pageNumber << " line " << line
                << ": the quick brown fox jumps over the lazy dog 0123456789 again and again) '\n";
    }
    content << "ET\n";
    return content.str();
}

std::vector<std::uint8_t> buildTextPdf(int pageCount) {
    std::vector<PageSpec> pages(pageCount);
    for (int n = 0; n < pageCount; ++n) pages[n].content = denseTextContent(n + 1);
    return buildPdf(pages);
}

std::string tiltedTextLines(double angle, double centreX, double centreY) {
    const double radians = angle * std::numbers::pi / 180;
    // The cm matrix [cos sin -sin cos cx cy] turns the drawing about (centreX, centreY), and 0 g
    // sets a black fill; the closing Q restores the state.
    std::string content = "q " + std::to_string(std::cos(radians)) + ' ' + std::to_string(std::sin(radians)) + ' ' +
                          std::to_string(-std::sin(radians)) + ' ' + std::to_string(std::cos(radians)) + ' ' +
                          std::to_string(centreX) + ' ' + std::to_string(centreY) + " cm 0 g\n";
    // A fixed seed and a linear congruential step give bar widths of 12 to 51 points that are the
    // same on every call.
    unsigned seed = 7;
    for (int line = 0; line < 24; ++line) {
        // Each of the 24 rows, from y = 230 down to -230, adds bars 6 points apart while x is
        // below 200.
        double x = -220;
        const double y = 230 - line * 20;
        while (x < 200) {
            seed = seed * 1103515245 + 12345;
            const double width = 12 + (seed >> 16) % 40;
            content += std::to_string(x) + ' ' + std::to_string(y) + ' ' + std::to_string(width) + " 9 re f\n";
            x += width + 6;
        }
    }
    return content + "Q";
}

std::string textLinesContent(const std::vector<std::string>& lines) {
    std::ostringstream content;
    content << "BT /F1 9 Tf 11 TL 54 740 Td\n";
    for (const auto& line : lines) content << "(" << line << ") '\n";
    content << "ET\n";
    return content.str();
}

namespace {

// Prose that repeats across lines and pages, as reports do, so that a matcher has many equal
// words to pair wrongly.
std::vector<std::string> sectionLines(char section) {
    static const char* const phrases[] = {
        "the quarterly figures were checked against the ledger and found in order",
        "each office reported its figures on time and the totals agree",
        "the committee noted the figures and asked for the ledger to be kept",
        "no change to the budget was proposed for the next quarter",
        "the figures of the last quarter are carried forward unchanged",
    };
    std::vector<std::string> lines;
    for (int line = 1; line <= 30; ++line) {
        lines.push_back(std::string("Section ") + section + " line " + std::to_string(line) + ": " +
                        phrases[(line + section) % std::size(phrases)]);
    }
    return lines;
}

}  // namespace

ReportVersions buildReportVersions() {
    ReportVersions versions;
    std::vector<PageSpec> original, revision;
    for (char section = 'A'; section <= 'J'; ++section) {
        auto lines = sectionLines(section);
        original.push_back({.content = textLinesContent(lines)});
        const int rewritten = section == 'C' ? 7 : section == 'E' ? 12 : 0;
        if (rewritten > 0) {
            auto& line = lines[rewritten - 1];
            versions.removedLines.push_back(line);
            line = std::string("Section ") + section + " line " + std::to_string(rewritten) +
                   ": the auditors asked for a second count of the stock";
            versions.addedLines.push_back(line);
        }
        revision.push_back({.content = textLinesContent(lines)});
        // After section F (page 6) a whole page for section N is added, so the revision has 11
        // pages and all of its lines count as added.
        if (section == 'F') {
            const auto inserted = sectionLines('N');
            versions.addedLines.insert(versions.addedLines.end(), inserted.begin(), inserted.end());
            revision.push_back({.content = textLinesContent(inserted)});
        }
    }
    versions.original = buildPdf(original);
    versions.revision = buildPdf(revision);
    return versions;
}

std::string blackRectangle(double x, double y, double width, double height) {
    std::ostringstream content;
    // rg sets the fill colour to black, re adds the rectangle and f fills it.
    content << "0 0 0 rg " << x << ' ' << y << ' ' << width << ' ' << height << " re f";
    return content.str();
}

DecodedPng decodePng(const std::vector<std::uint8_t>& png) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) {
        throw std::runtime_error(std::string("PNG decode failed: ") + image.message);
    }
    DecodedPng decoded;
    // The colour type comes from the format that begin_read reports, so it must be taken before
    // the format is forced to RGBA for the read.
    decoded.colourType = (image.format & PNG_FORMAT_FLAG_ALPHA) ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB;
    image.format = PNG_FORMAT_RGBA;
    decoded.raster = Raster(static_cast<int>(image.width), static_cast<int>(image.height));
    // A row stride of 0 lets libpng use the packed width x 4 bytes per row.
    if (!png_image_finish_read(&image, nullptr, decoded.raster.pixels.data(), 0, nullptr)) {
        throw std::runtime_error(std::string("PNG decode failed: ") + image.message);
    }
    return decoded;
}

bool isBlack(const Raster& raster, int x, int y) {
    // Pixels are 4 bytes each; every colour channel below 40 with full opacity counts as black,
    // while isWhite needs exact 255s.
    const auto* p = raster.row(y) + x * 4;
    return p[0] < 40 && p[1] < 40 && p[2] < 40 && p[3] == 255;
}

bool isWhite(const Raster& raster, int x, int y) {
    const auto* p = raster.row(y) + x * 4;
    return p[0] == 255 && p[1] == 255 && p[2] == 255 && p[3] == 255;
}

}  // namespace vellora::engine::testing
