#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>

#include <functional>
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
        pages.push_back(renderPage(*document, page, RenderOptions{.maxWidth = {}, .maxHeight = {}, .scale = 1.5}));
    }
    return pages;
}

int streamCount(const Bytes& pdf, const std::function<bool(QPDFObjectHandle)>& matches) {
    QPDF qpdf;
    qpdf.processMemoryFile("compressed", reinterpret_cast<const char*>(pdf.data()), pdf.size());
    int count = 0;
    for (auto& object : qpdf.getAllObjects()) {
        if (object.isStream() && matches(object)) ++count;
    }
    return count;
}

bool isImage(QPDFObjectHandle stream) {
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
            EXPECT_TRUE(actual[page].pixels == expected[page].pixels) << "page " << page + 1;
        }
        EXPECT_EQ(testing::extractText(result.bytes), testing::extractText(c.pdf));
    }
}

TEST(CompressLosslessTest, StoresIdenticalImagesOnceAndDropsWhatNoPageUses) {
    const Bytes pdf = testing::buildRepeatedImagePdf(5);
    ASSERT_EQ(streamCount(pdf, isImage), 5);
    const auto result = compressPDF(pdf, CompressOptions{.lossless = true});
    EXPECT_FALSE(result.alreadySmallest);
    EXPECT_LT(result.after * 4, result.before);
    EXPECT_EQ(streamCount(result.bytes, isImage), 1);
    // The font each page names but never shows has gone, and each page's content is one stream.
    const std::string file = testing::uncompressedFile(result.bytes);
    EXPECT_EQ(file.find("/Unused"), std::string::npos);
    for (const auto& page : testing::inspectPages(result.bytes)) EXPECT_NE(page.content.find("/Im1 Do"), std::string::npos);
}

TEST(CompressLosslessTest, KeepsTheDocumentStructure) {
    const Bytes pdf = testing::buildRichPdf();
    const auto result = compressPDF(pdf, CompressOptions{.lossless = true});
    const auto before = testing::inspectStructure(pdf);
    const auto after = testing::inspectStructure(result.bytes);
    EXPECT_EQ(after.shownPages, before.shownPages);
    EXPECT_EQ(after.outline, before.outline);
    EXPECT_EQ(after.destinations, before.destinations);
    EXPECT_EQ(after.links, before.links);
    EXPECT_EQ(after.fields, before.fields);
    EXPECT_EQ(after.labels, before.labels);
    EXPECT_EQ(after.information, before.information);
    EXPECT_EQ(after.catalogue, before.catalogue);
    EXPECT_EQ(after.structurePages, before.structurePages);
}

TEST(CompressLosslessTest, ADocumentThatWouldNotShrinkComesBackAsItIs) {
    const Bytes once = compressPDF(testing::buildRepeatedImagePdf(3), CompressOptions{.lossless = true}).bytes;
    const auto again = compressPDF(once, CompressOptions{.lossless = true});
    EXPECT_TRUE(again.alreadySmallest);
    EXPECT_EQ(again.after, again.before);
    EXPECT_TRUE(again.bytes == once);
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
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const EngineError& error) {
            EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << error.what();
        }
    }
}

}  // namespace
}  // namespace vellora::engine
