/*
 * Builds test scans from known text. buildScannedPage lays one of two fixed paragraphs out word by
 * word with cairo onto a white Letter sheet, turned and tilted as the spec asks, and records where
 * each word's middle lands on the upright page. It then reduces the pixels to 8-bit grey,
 * optionally speckles them, and passes them to imagePage, which wraps the picture in a one-page
 * PDF through qpdf. joinPdfs merges such pages into one document, and wordsOf with wordAccuracy
 * score recognised text against the known words. For a given spec the output is repeatable: the
 * speckle generator is seeded from the paragraph and the writer uses a content-derived ID.
 */
#include "scan_fixtures.hpp"

#include <cairo.h>
#include <zlib.h>

#include <cmath>
#include <numbers>
#include <random>
#include <sstream>
#include <stdexcept>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

namespace vellora::engine::testing {

namespace {

// A US Letter page in PDF points, 72 per inch; the text block sits 72 points in from each edge.
constexpr double kPageWidth = 612;
constexpr double kPageHeight = 792;
constexpr double kMargin = 72;
constexpr double kFontSize = 12;
// Baselines advance by 18 points per line for the 12-point text.
constexpr double kLineGap = 18;

// Indexed by `paragraph % 2` in buildScannedPage.
const char* const kTexts[] = {
    "The committee met on a grey morning in early spring to consider the plans for the new library. "
    "Several members had read the report with care and came prepared with questions about the cost of "
    "the building, the number of books it would hold, and the hours it would stay open to the public. "
    "The architect explained that the reading rooms would face the river so that daylight could fall "
    "across the tables for most of the year. A long discussion followed about the heating, because the "
    "old hall had always been cold in winter and nobody wanted to repeat that mistake. The treasurer "
    "warned that the budget left little room for changes once the work had started, and she asked the "
    "members to agree on the final design before the summer. In the end the plans were approved with "
    "two small changes: a larger room for children and a quiet garden behind the main entrance. The "
    "chairman thanked everyone for their patience and promised that the first stone would be laid "
    "before the autumn rains arrived. Outside, the town carried on with its ordinary business, and few "
    "people noticed the small group of tired members walking slowly back across the square towards "
    "the station, still talking about windows, shelves and the price of good timber.",
    "Every traveller who reaches the valley at dusk remembers the sound of the bells from the small "
    "church on the hill. The village below has changed very little in two hundred years, although the "
    "road is now paved and the post arrives every morning by van instead of by horse. Most families "
    "still keep a few goats and grow their own potatoes, beans and onions in narrow gardens behind the "
    "houses. In the summer the meadows are full of flowers and the children spend whole days by the "
    "stream, building dams and catching small fish with their hands. The winters are long and quiet, "
    "and the snow often closes the pass for several weeks, so the shop keeps extra flour, salt and oil "
    "in its cellar. Visitors are welcome but rare, and those who stay for a night are usually invited "
    "to share a simple meal of bread, cheese and soup at the inn. The innkeeper likes to tell the story "
    "of the traveller who came for one night and stayed for thirty years, marrying the daughter of the "
    "baker and opening a workshop where he mended clocks, radios and anything else that had stopped.",
};

// Deflates the bytes in zlib format, which is what a /FlateDecode stream holds. compressBound
// gives the worst-case size, so the buffer is large enough up front; compress2 writes the actual
// length back into `size` and the string is trimmed to it. Any zlib failure throws runtime_error.
std::string compressed(const std::vector<std::uint8_t>& data) {
    uLongf size = compressBound(data.size());
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, data.data(), data.size(), 6) != Z_OK) {
        throw std::runtime_error("compression failed");
    }
    out.resize(size);
    return out;
}

// Serialises the document into memory. A deterministic ID derives the trailer /ID from the
// content, so equal documents give byte-identical files.
std::vector<std::uint8_t> writtenPdf(QPDF& qpdf) {
    QPDFWriter writer(qpdf);
    writer.setOutputMemory();
    writer.setDeterministicID(true);
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    return {buffer->getBuffer(), buffer->getBuffer() + buffer->getSize()};
}

// One page showing the picture over its whole media box.
std::vector<std::uint8_t> imagePage(const std::vector<std::uint8_t>& grey, int width, int height, double pageWidth,
                                    double pageHeight, int rotation) {
    QPDF qpdf;
    qpdf.emptyPDF();
    auto image = qpdf.newStream();
    // The picture is stored already deflated, with /FlateDecode as its filter and no decode
    // parameters, so readers inflate it back to width * height grey bytes, one per pixel, top row
    // first.
    image.replaceStreamData(compressed(grey), QPDFObjectHandle::newName("/FlateDecode"), QPDFObjectHandle::newNull());
    auto dict = image.getDict();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
    dict.replaceKey("/Width", QPDFObjectHandle::newInteger(width));
    dict.replaceKey("/Height", QPDFObjectHandle::newInteger(height));
    dict.replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceGray"));
    dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
    std::ostringstream content;
    // Image space is the unit square; this matrix stretches it to pageWidth x pageHeight points
    // from the origin, so the picture fills the media box exactly, and q/Q keep the change local.
    content << "q " << pageWidth << " 0 0 " << pageHeight << " 0 0 cm /Scan Do Q\n";
    // /Rotate is written as given; it changes only how viewers turn the page, not the picture or
    // the recorded word positions.
    auto page = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 " + std::to_string(pageWidth) + ' ' +
                                        std::to_string(pageHeight) + "] /Rotate " + std::to_string(rotation) + " >>");
    auto resources = QPDFObjectHandle::parse("<< /XObject << >> >>");
    resources.getKey("/XObject").replaceKey("/Scan", image);
    page.replaceKey("/Resources", resources);
    page.replaceKey("/Contents", qpdf.newStream(content.str()));
    // false appends the page; the document was emptied above, so this is its only page.
    QPDFPageDocumentHelper(qpdf).addPage(QPDFPageObjectHelper(qpdf.makeIndirectObject(page)), false);
    return writtenPdf(qpdf);
}

}  // namespace

ScannedPage buildScannedPage(const ScanSpec& spec) {
    // A quarter turn swaps the sheet's sides. At 300 dpi an upright sheet is 2550 x 3300 pixels
    // (612 * 300 / 72 and 792 * 300 / 72), and a sideways one is 3300 x 2550.
    const bool sideways = spec.turn == 90 || spec.turn == 270;
    const double sheetWidth = sideways ? kPageHeight : kPageWidth;
    const double sheetHeight = sideways ? kPageWidth : kPageHeight;
    const double pixelsPerPoint = spec.dpi / 72.0;
    const int width = static_cast<int>(std::lround(sheetWidth * pixelsPerPoint));
    const int height = static_cast<int>(std::lround(sheetHeight * pixelsPerPoint));

    // RGB24 keeps each pixel in a native-endian 32-bit word. The sheet is painted white before the
    // scale, and drawing after the scale works in points.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_scale(cr, pixelsPerPoint, pixelsPerPoint);
    // The sheet turned clockwise about the picture, then the text tilted about the upright page's
    // middle: `upright` is the tilt alone, where the words are seen on the page shown upright.
    cairo_translate(cr, sheetWidth / 2, sheetHeight / 2);
    cairo_rotate(cr, spec.turn * std::numbers::pi / 180);
    cairo_translate(cr, -kPageWidth / 2, -kPageHeight / 2);
    cairo_matrix_t upright;
    cairo_matrix_init_translate(&upright, kPageWidth / 2, kPageHeight / 2);
    cairo_matrix_rotate(&upright, spec.tilt * std::numbers::pi / 180);
    cairo_matrix_translate(&upright, -kPageWidth / 2, -kPageHeight / 2);
    // Applied after the turn, the tilt acts in the upright page's coordinates, so the text
    // positions below are upright-page points.
    cairo_transform(cr, &upright);

    cairo_select_font_face(cr, "DejaVu Serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, kFontSize);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_text_extents_t space;
    // The width of one space, added after every word because each word is drawn separately.
    cairo_text_extents(cr, " ", &space);

    ScannedPage page;
    double x = kMargin;
    double baseline = kMargin + kFontSize;
    std::istringstream text(kTexts[spec.paragraph % 2]);
    for (std::string word; text >> word;) {
        cairo_text_extents_t extents;
        cairo_text_extents(cr, word.c_str(), &extents);
        // Greedy wrapping: a word whose advance would pass the right margin at 540 points starts
        // the next line.
        if (x + extents.x_advance > kPageWidth - kMargin) {
            x = kMargin;
            baseline += kLineGap;
        }
        cairo_move_to(cr, x, baseline);
        cairo_show_text(cr, word.c_str());
        // The middle of the word's ink box, from the glyph extents relative to the pen at (x,
        // baseline). Mapping it through `upright` alone gives where it is seen on the upright page
        // after the tilt, whatever `turn` is.
        double middleX = x + extents.x_bearing + extents.width / 2;
        double middleY = baseline + extents.y_bearing + extents.height / 2;
        cairo_matrix_transform_point(&upright, &middleX, &middleY);
        page.words.push_back({word, middleX, middleY});
        x += extents.x_advance + space.x_advance;
    }
    cairo_destroy(cr);
    // Finishes cairo's drawing before the pixel data is read directly.
    cairo_surface_flush(surface);

    std::vector<std::uint8_t> grey(static_cast<std::size_t>(width) * height);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // One roll per pixel in row-major order from a generator seeded only by the paragraph, so a
    // given spec speckles the same pixels every time.
    std::mt19937 random(1234 + spec.paragraph);
    std::uniform_int_distribution<int> chance(0, 9999);
    for (int y = 0; y < height; ++y) {
        for (int col = 0; col < width; ++col) {
            const auto* pixel = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride) + col;
            // Bits 8 to 15 of an RGB24 pixel are green; the ink and the background are neutral
            // greys, so green alone gives the grey level.
            int level = static_cast<int>((*pixel >> 8) & 0xFF);
            if (spec.speckled) {
                // Out of 10000 rolls, 0 and 1 (0.02%) become dark dust at 40 and 2 to 11 (0.1%)
                // become light flecks at 235; all other pixels keep the drawn level.
                const int roll = chance(random);
                if (roll < 2) level = 40;         // dust
                else if (roll < 12) level = 235;  // a paper fleck
            }
            grey[static_cast<std::size_t>(y) * width + col] = static_cast<std::uint8_t>(level);
        }
    }
    cairo_surface_destroy(surface);
    // The picture goes onto a page of the turned sheet's size, so a sideways sheet yields a
    // landscape page before /Rotate applies.
    page.pdf = imagePage(grey, width, height, sheetWidth, sheetHeight, spec.rotation);
    return page;
}

std::vector<std::uint8_t> joinPdfs(const std::vector<std::vector<std::uint8_t>>& documents) {
    QPDF result;
    result.emptyPDF();
    // Each source QPDF stays alive until the result is written, because pages copied from another
    // QPDF still read their stream data from it.
    std::vector<std::unique_ptr<QPDF>> sources;
    for (const auto& bytes : documents) {
        sources.push_back(std::make_unique<QPDF>());
        sources.back()->processMemoryFile("part", reinterpret_cast<const char*>(bytes.data()), bytes.size());
        for (auto& page : QPDFPageDocumentHelper(*sources.back()).getAllPages()) {
            // qpdf copies the foreign page in and appends it, so pages keep the input order,
            // document by document.
            QPDFPageDocumentHelper(result).addPage(page, false);
        }
    }
    return writtenPdf(result);
}

std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream stream(text);
    // >> skips runs of white space, so empty strings never enter the list.
    for (std::string word; stream >> word;) words.push_back(word);
    return words;
}

double wordAccuracy(const std::vector<std::string>& known, const std::vector<std::string>& found) {
    // With nothing known there is nothing to match: the score is 1 only when nothing was found
    // either.
    if (known.empty()) return found.empty() ? 1 : 0;
    // common[i][j] is the longest common subsequence length of the first i known and first j found
    // words; the zero row and column stand for empty prefixes.
    std::vector<std::vector<int>> common(known.size() + 1, std::vector<int>(found.size() + 1, 0));
    for (std::size_t i = 1; i <= known.size(); ++i) {
        for (std::size_t j = 1; j <= found.size(); ++j) {
            common[i][j] = known[i - 1] == found[j - 1] ? common[i - 1][j - 1] + 1 : std::max(common[i - 1][j], common[i][j - 1]);
        }
    }
    // Extra found words cost nothing, while missing or reordered ones do. For known a b c and
    // found a c d, the subsequence a c gives 2 / 3.
    return static_cast<double>(common[known.size()][found.size()]) / static_cast<double>(known.size());
}

}  // namespace vellora::engine::testing
