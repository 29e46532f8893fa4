/*
 * Checks compressPDF on documents built by the test fixtures, in two modes. Lossless rewriting
 * must draw every page pixel for pixel as before and keep text, links, outline and the rest of the
 * structure. Lossy mode downsamples to a resolution and JPEG quality; it must shrink the images
 * drawn above that resolution and leave the others alone. The helpers reopen a result with QPDF or
 * the engine's renderer and read back what was stored: how many streams match a test, each image's
 * size and encoding by resource name, and the pages that links and bookmarks lead to. Each test
 * compares these readings of the result with the input's or with fixed values, and the last test
 * checks which options and inputs are refused and how each message begins.
 */
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "compress_fixtures.hpp"
#include "fixtures.hpp"
#include "pdf_inspection.hpp"
#include "structure_fixtures.hpp"
#include "vellora/engine/compress/compress.hpp"
#include "vellora/engine/core/document.hpp"
#include "vellora/engine/core/error.hpp"
#include "vellora/engine/core/pdf_service.hpp"

namespace vellora::engine {
namespace {

using testing::Box;
using testing::PageSpec;

using Bytes = std::vector<std::uint8_t>;

// Every page of both documents, rendered at 1.5 x 72 dpi.
std::vector<Raster> renderAll(const Bytes& pdf) {
    const auto document = Document::load(pdf);
    std::vector<Raster> pages;
    for (int page = 1; page <= document->pageCount(); ++page) {
        // Input and output both come through here with the same options and no maximum width or
        // height, so each raster's size follows from the page size and the scale alone, and the
        // pixel vectors can be compared directly.
        pages.push_back(renderPage(*document, page, RenderOptions{.maxWidth = {}, .maxHeight = {}, .scale = 1.5}));
    }
    return pages;
}

// Counts every stream object QPDF finds in the whole file that satisfies the predicate, not only
// those reachable from the pages, so a stream no page uses still counts until the compressor drops
// it.
int streamCount(const Bytes& pdf, const std::function<bool(QPDFObjectHandle)>& matches) {
    QPDF qpdf;
    // The name only labels the input in QPDF's messages; the bytes are parsed from memory.
    qpdf.processMemoryFile("compressed", reinterpret_cast<const char*>(pdf.data()), pdf.size());
    int count = 0;
    for (auto& object : qpdf.getAllObjects()) {
        if (object.isStream() && matches(object)) ++count;
    }
    return count;
}

bool isImage(QPDFObjectHandle stream) {
    // A stream counts as an image only when its dictionary's /Subtype is the name /Image; any
    // other value, or none, fails the test.
    return stream.getDict().getKey("/Subtype").isNameAndEquals("/Image");
}

TEST(CompressLosslessTest, DrawsEveryPageAsBeforeAndNeverGrows) {
    const struct {
        const char* name;
        Bytes pdf;
    } cases[] = {
        {"text", testing::buildTextPdf(3)},
        {"images used on several pages", testing::buildRepeatedImagePdf(4)},
        {"outline, links, form, labels", testing::buildRichPdf()},
        {"annotations and boxes",
         testing::buildPdf({PageSpec{.annotation = Box{100, 100, 200, 150}, .linkToPage = 2},
                            PageSpec{.width = 792, .height = 612, .cropBox = Box{10, 10, 700, 600}, .rotation = 90}})},
        {"vector drawing", testing::buildPdf({PageSpec{.content = testing::blackRectangle(50, 60, 300, 200) +
                                                                   " 1 0 0 rg 100 500 m 400 700 l 500 450 l f"}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case checks the size report as well as the output: before must be the input length,
        // after the output length, and after may never exceed before.
        const auto result = compressPDF(c.pdf, CompressOptions{.lossless = true});
        EXPECT_EQ(result.before, c.pdf.size());
        EXPECT_EQ(result.after, result.bytes.size());
        EXPECT_LE(result.after, result.before);
        EXPECT_TRUE(testing::passesQpdfCheck(result.bytes));
        const auto expected = renderAll(c.pdf);
        const auto actual = renderAll(result.bytes);
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t page = 0; page < expected.size(); ++page) {
            EXPECT_EQ(actual[page].width, expected[page].width);
            EXPECT_EQ(actual[page].height, expected[page].height);
            // Pixels compare as whole vectors, so one changed pixel fails the page; the message
            // numbers pages from 1.
            EXPECT_TRUE(actual[page].pixels == expected[page].pixels) << "page " << page + 1;
        }
        EXPECT_EQ(testing::extractText(result.bytes), testing::extractText(c.pdf));
    }
}

TEST(CompressLosslessTest, StoresIdenticalImagesOnceAndDropsWhatNoPageUses) {
    const Bytes pdf = testing::buildRepeatedImagePdf(5);
    // The fixture stores the same picture as five separate image streams, so there are five before
    // compression.
    ASSERT_EQ(streamCount(pdf, isImage), 5);
    const auto result = compressPDF(pdf, CompressOptions{.lossless = true});
    EXPECT_FALSE(result.alreadySmallest);
    // Most of the input must go: with five copies reduced to one, four times the output size must
    // still be below the input size.
    EXPECT_LT(result.after * 4, result.before);
    EXPECT_EQ(streamCount(result.bytes, isImage), 1);
    // The font each page names but never shows has gone, and each page's content is one stream.
    const std::string file = testing::uncompressedFile(result.bytes);
    EXPECT_EQ(file.find("/Unused"), std::string::npos);
    // Every page still draws the single stored image under the resource name /Im1.
    for (const auto& page : testing::inspectPages(result.bytes)) EXPECT_NE(page.content.find("/Im1 Do"), std::string::npos);
}

TEST(CompressLosslessTest, KeepsTheDocumentStructure) {
    const Bytes pdf = testing::buildRichPdf();
    const auto result = compressPDF(pdf, CompressOptions{.lossless = true});
    // Pages shown, outline, destinations, links, fields, labels, information, catalogue, tags.
    EXPECT_TRUE(testing::inspectStructure(result.bytes) == testing::inspectStructure(pdf));
}

TEST(CompressLosslessTest, ADocumentThatWouldNotShrinkComesBackAsItIs) {
    // The output of one lossless pass is the input of the second; with nothing left to gain, the
    // second pass must report alreadySmallest and return exactly the bytes it was given.
    const Bytes once = compressPDF(testing::buildRepeatedImagePdf(3), CompressOptions{.lossless = true}).bytes;
    const auto again = compressPDF(once, CompressOptions{.lossless = true});
    EXPECT_TRUE(again.alreadySmallest);
    EXPECT_EQ(again.after, again.before);
    EXPECT_TRUE(again.bytes == once);
}

// What an image of the compressed document looks like, by its resource name.
struct StoredImage {
    long long width = 0;
    long long height = 0;
    long long bits = 0;
    std::string colourSpace;
    std::string filter;
    long long maskWidth = 0;  // its soft mask's width, 0 without one
};

// Reads each page's images by resource name. A name used on several pages keeps the entry of the
// last page read. /Width, /Height and /BitsPerComponent are read as integers, /ColorSpace and
// /Filter as single names, and the mask width is 0 when /SMask is not a stream.
std::map<std::string, StoredImage> storedImages(const Bytes& pdf) {
    QPDF qpdf;
    qpdf.processMemoryFile("compressed", reinterpret_cast<const char*>(pdf.data()), pdf.size());
    std::map<std::string, StoredImage> images;
    for (auto& page : QPDFPageDocumentHelper(qpdf).getAllPages()) {
        for (auto& [name, image] : page.getImages()) {
            auto dictionary = image.getDict();
            auto mask = dictionary.getKey("/SMask");
            images[name] = StoredImage{dictionary.getKey("/Width").getIntValue(), dictionary.getKey("/Height").getIntValue(),
                                       dictionary.getKey("/BitsPerComponent").getIntValue(),
                                       dictionary.getKey("/ColorSpace").getName(), dictionary.getKey("/Filter").getName(),
                                       mask.isStream() ? mask.getDict().getKey("/Width").getIntValue() : 0};
        }
    }
    return images;
}

// Per page, the pages its links lead to; and the bookmarks as "title -> page".
std::pair<std::vector<std::vector<int>>, std::vector<std::string>> linksAndBookmarks(const Bytes& pdf) {
    QPDF qpdf;
    qpdf.processMemoryFile("compressed", reinterpret_cast<const char*>(pdf.data()), pdf.size());
    auto pages = QPDFPageDocumentHelper(qpdf).getAllPages();
    // Maps a destination array to the one-based number of the page its first element refers to,
    // comparing object number and generation; anything not an array, or naming no page of this
    // document, gives -1.
    const auto pageOf = [&](QPDFObjectHandle destination) {
        for (std::size_t index = 0; index < pages.size(); ++index) {
            if (destination.isArray() && destination.getArrayItem(0).getObjGen() == pages[index].getObjectHandle().getObjGen()) {
                return static_cast<int>(index + 1);
            }
        }
        return -1;
    };
    std::vector<std::vector<int>> links;
    for (auto& page : pages) {
        auto& targets = links.emplace_back();
        for (auto& annotation : page.getAnnotations("/Link")) targets.push_back(pageOf(annotation.getObjectHandle().getKey("/Dest")));
    }
    std::vector<std::string> bookmarks;
    // Walks only the top level of the outline, from /First along /Next, and stops at the first
    // entry that is not a dictionary.
    for (auto item = qpdf.getRoot().getKey("/Outlines").getKey("/First"); item.isDictionary(); item = item.getKey("/Next")) {
        bookmarks.push_back(item.getKey("/Title").getUTF8Value() + " -> " + std::to_string(pageOf(item.getKey("/Dest"))));
    }
    return {links, bookmarks};
}

TEST(CompressSmallerTest, BringsEachImageDrawnAboveTheResolutionDownToIt) {
    const Bytes pdf = testing::buildPhotoAndScanPdf();
    // The photo is drawn at 600 dpi, the scan at 300, the grey photo at 400; each 2 inches wide.
    const struct {
        int dpi;
        // Each case gives the stored form expected for the photo, the scan and the grey image
        // after compressing at that dpi, and how many of the three are downsampled; kept must be
        // the rest of the three.
        StoredImage photo, scan, grey;
        int downsampled;
    } cases[] = {
        {150, {300, 300, 8, "/DeviceRGB", "/DCTDecode", 300}, {300, 300, 1, "/DeviceGray", "/FlateDecode", 0},
         {300, 300, 8, "/DeviceGray", "/DCTDecode", 0}, 3},
        {200, {400, 400, 8, "/DeviceRGB", "/DCTDecode", 400}, {400, 400, 1, "/DeviceGray", "/FlateDecode", 0},
         {400, 400, 8, "/DeviceGray", "/DCTDecode", 0}, 3},
        {500, {1000, 1000, 8, "/DeviceRGB", "/DCTDecode", 1000}, {600, 600, 1, "/DeviceGray", "/FlateDecode", 0},
         {800, 800, 8, "/DeviceGray", "/FlateDecode", 0}, 1},
    };
    const auto original = linksAndBookmarks(pdf);
    // The input has one link, on page 1 to page 2, and two bookmarks; the result's readings are
    // later compared with these to show that links and bookmarks still lead to the same pages.
    ASSERT_EQ(original.first, (std::vector<std::vector<int>>{{2}, {}}));
    ASSERT_EQ(original.second, (std::vector<std::string>{"Photo -> 1", "Scan -> 2"}));
    // Worked through the cases: the photo, 2 inches at 600 dpi, holds 1200 pixels and comes down
    // to 2 × 150 = 300 at 150 dpi. At 500 dpi the photo drops to 1000. The scan, 600 pixels at 300
    // dpi, and the grey image, 800 pixels at 400 dpi, are already at or below 500 dpi and stay as
    // they were, so only one image is downsampled. The grey image keeps its Flate encoding and is
    // not turned into JPEG.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        const auto result = compressPDF(pdf, CompressOptions{.lossless = false, .dpi = c.dpi, .quality = 80});
        EXPECT_FALSE(result.alreadySmallest);
        EXPECT_LT(result.after, result.before);
        EXPECT_EQ(result.images.downsampled, c.downsampled);
        EXPECT_EQ(result.images.kept, 3 - c.downsampled);
        const auto images = storedImages(result.bytes);
        const auto expectImage = [&](const std::string& name, const StoredImage& expected) {
            SCOPED_TRACE(name);
            // An ASSERT inside a lambda returns only from the lambda, so a missing image skips its
            // own field checks while the other images are still checked.
            ASSERT_TRUE(images.contains(name));
            const auto& image = images.at(name);
            EXPECT_EQ(image.width, expected.width);
            EXPECT_EQ(image.height, expected.height);
            EXPECT_EQ(image.bits, expected.bits);
            EXPECT_EQ(image.colourSpace, expected.colourSpace);
            EXPECT_EQ(image.filter, expected.filter);
            EXPECT_EQ(image.maskWidth, expected.maskWidth);
        };
        expectImage("/Im1", c.photo);
        expectImage("/Scan", c.scan);
        expectImage("/Grey", c.grey);
        EXPECT_EQ(testing::extractText(result.bytes), testing::extractText(pdf));
        // Links and bookmarks must still lead to the same pages after the images are replaced.
        EXPECT_EQ(linksAndBookmarks(result.bytes), original);
        EXPECT_TRUE(testing::passesQpdfCheck(result.bytes));
    }
}

TEST(CompressSmallerTest, ImagesAtOrBelowTheResolutionAreKept) {
    // The repeated image is drawn at 72 dpi: nothing to downsample, only lossless gains remain.
    const Bytes pdf = testing::buildRepeatedImagePdf(2);
    const auto result = compressPDF(pdf, CompressOptions{.lossless = false, .dpi = 150, .quality = 80});
    EXPECT_EQ(result.images.downsampled, 0);
    EXPECT_EQ(result.images.kept, 2);  // one per page, stored once when written
    // The image keeps its 256 pixel width, and page 1 draws exactly as before.
    EXPECT_EQ(storedImages(result.bytes).at("/Im1").width, 256);
    EXPECT_TRUE(renderAll(result.bytes)[0].pixels == renderAll(pdf)[0].pixels);
}

// The document with page 1's content stored uncompressed and padded with spaces: what it draws is
// the same, and the lossless rewrite alone makes it much smaller.
Bytes withUncompressedPadding(const Bytes& pdf) {
    QPDF qpdf;
    qpdf.processMemoryFile("padded", reinterpret_cast<const char*>(pdf.data()), pdf.size());
    auto page = QPDFPageDocumentHelper(qpdf).getAllPages().front();
    // Merges the page's content into one stream so that /Contents can be rewritten as a single
    // stream object.
    page.coalesceContentStreams();
    auto contents = page.getObjectHandle().getKey("/Contents");
    const auto data = contents.getStreamData();
    // The null filter and decode parameters store the data raw; 200000 trailing spaces change
    // nothing the page draws.
    contents.replaceStreamData(std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize()) +
                                   std::string(200000, ' '),
                               QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
    QPDFWriter writer(qpdf);
    writer.setOutputMemory();
    // Streams are written uncompressed, so the padding stays in the file as slack that the
    // lossless rewrite can remove.
    writer.setCompressStreams(false);
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    return {buffer->getBuffer(), buffer->getBuffer() + buffer->getSize()};
}

TEST(CompressSmallerTest, AnImageThatWouldGrowIsKeptAsItWas) {
    // A coarse JPEG drawn just above the resolution: stored again at a high quality, it would grow.
    const Bytes coarse = withUncompressedPadding(
        compressPDF(testing::buildPhotoAndScanPdf(), CompressOptions{.lossless = false, .dpi = 160, .quality = 5}).bytes);
    // At 160 dpi the photo's 2 inches hold 320 pixels, encoded at quality 5.
    ASSERT_EQ(storedImages(coarse).at("/Im1").width, 320);
    // 320 pixels over 2 inches is 160 dpi, above 150, so the photo qualifies for downsampling to
    // 300. Encoded again at quality 95 it would grow, so it must stay at 320.
    const auto result = compressPDF(coarse, CompressOptions{.lossless = false, .dpi = 150, .quality = 95});
    // The padding the lossless rewrite removes keeps the whole result smaller than the input even
    // though the image is kept.
    EXPECT_FALSE(result.alreadySmallest);
    EXPECT_EQ(storedImages(result.bytes).at("/Im1").width, 320);
    EXPECT_GE(result.images.kept, 1);
}

TEST(CompressTest, RefusesBadOptionsAndBadInput) {
    const Bytes pdf = testing::buildPdf(1);
    const struct {
        Bytes input;
        CompressOptions options;
        std::string message;
    } cases[] = {
        {pdf, CompressOptions{.lossless = false, .dpi = 10}, "Invalid resolution"},
        {pdf, CompressOptions{.lossless = false, .dpi = 5000}, "Invalid resolution"},
        {pdf, CompressOptions{.lossless = false, .quality = 0}, "Invalid quality"},
        {pdf, CompressOptions{.lossless = false, .quality = 101}, "Invalid quality"},
        {Bytes{'n', 'o', 't', ' ', 'a', ' ', 'P', 'D', 'F'}, CompressOptions{}, "Failed to compress PDF: "},
    };
    for (const auto& c : cases) {
        try {
            compressPDF(c.input, c.options);
            // Reached only when no EngineError was thrown.
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const EngineError& error) {
            // rfind from position 0 tests that the message starts with the expected text. In the
            // last case only the prefix is fixed, and the reason for the failure follows it.
            EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << error.what();
        }
    }
}

}  // namespace
}  // namespace vellora::engine
