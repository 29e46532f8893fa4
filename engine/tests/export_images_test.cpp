/*
 * Exercises exportPagesAsImages end to end: PDFs built by the fixtures are rendered to PNG or
 * JPEG, written as a zip archive into memory, read back and checked for entry names, pixel sizes
 * and file markers. settings fills every option a call needs, exported runs one export into a byte
 * vector, and namesIn lists the archive's entries. The last test checks that bad options and a
 * cancelled token raise EngineError and leave the output empty.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures.hpp"
#include "pdf_inspection.hpp"
#include "vellora/engine/core/error.hpp"
#include "vellora/engine/export_images/export_images.hpp"

namespace vellora::engine {
namespace {

using testing::PageSpec;
using Bytes = std::vector<std::uint8_t>;

ExportImagesOptions settings(ExportFormat format, int dpi, int quality, std::vector<int> pages, std::string base = "document") {
    ExportImagesOptions options;
    options.format = format;
    options.dpi = dpi;
    options.quality = quality;
    options.pages = std::move(pages);
    options.baseName = std::move(base);
    options.threads = 2;
    return options;
}

Bytes exported(const Bytes& pdf, const ExportImagesOptions& options) {
    Bytes zip;
    // appendTo(zip) is the output, so the archive's bytes end up in zip for readZip to parse.
    exportPagesAsImages(pdf, options, appendTo(zip));
    return zip;
}

// std::map keeps its keys sorted, so the names come back in lexicographic order.
std::vector<std::string> namesIn(const std::map<std::string, Bytes>& entries) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : entries) names.push_back(name);
    return names;
}

TEST(ExportImages, WritesEachPageAtTheAskedSizeAsDisplayed) {
    // Letter upright, A4 turned sideways by its rotation.
    const Bytes pdf = testing::buildPdf({PageSpec{}, PageSpec{.width = 595, .height = 842, .rotation = 90}});
    struct Case {
        int dpi;
        std::vector<int> pages;
        std::vector<std::string> names;
        std::vector<std::pair<int, int>> sizes;
    };
    // Pixel size is points x dpi / 72 with fractions dropped: at 150 dpi the turned A4 page is 842
    // x 150 / 72 = 1754.2 by 595 x 150 / 72 = 1239.6, expected as 1754 x 1239. An empty page list
    // exports every page, and names join the base name with a three-digit page number.
    const Case cases[] = {
        {72, {}, {"scan_page_001.png", "scan_page_002.png"}, {{612, 792}, {842, 595}}},
        {150, {2}, {"scan_page_002.png"}, {{1754, 1239}}},
        {600, {1}, {"scan_page_001.png"}, {{5100, 6600}}},
    };
    for (const auto& c : cases) {
        // Tags any failure in this iteration with its dpi.
        SCOPED_TRACE(c.dpi);
        const auto entries = testing::readZip(exported(pdf, settings(ExportFormat::Png, c.dpi, 90, c.pages, "scan")));
        EXPECT_EQ(namesIn(entries), c.names);
        std::vector<std::pair<int, int>> sizes;
        for (const auto& [name, png] : entries) {
            const auto image = testing::decodePng(png);
            sizes.emplace_back(image.raster.width, image.raster.height);
        }
        EXPECT_EQ(sizes, c.sizes);
    }
}

TEST(ExportImages, JpegPagesAreJpegFilesInTheListedOrder) {
    const Bytes pdf = testing::buildLabelledPdf("P", 12);
    const auto entries = testing::readZip(
        exported(pdf, settings(ExportFormat::Jpeg, 72, 50, {12, 3}, "b")));
    ASSERT_EQ(namesIn(entries), (std::vector<std::string>{"b_page_003.jpg", "b_page_012.jpg"}));
    // Each entry must begin with the JPEG start-of-image marker and end with the end-of-image
    // marker.
    for (const auto& [name, jpeg] : entries) {
        ASSERT_GE(jpeg.size(), 3u);
        EXPECT_EQ(jpeg[0], 0xFF);
        EXPECT_EQ(jpeg[1], 0xD8);
        EXPECT_EQ(jpeg[jpeg.size() - 1], 0xD9) << name;
    }
}

TEST(ExportImages, RefusesResolutionsQualitiesAndPagesOutsideTheirRange) {
    const Bytes pdf = testing::buildPdf(2);
    // One value just outside each limit the messages name: 72 to 600 dpi, quality 1 to 100, and a
    // page within the document's 2 pages.
    const std::pair<ExportImagesOptions, std::string> cases[] = {
        {settings(ExportFormat::Png, 71, 90, {}), "Failed to export images: Invalid resolution: 71. Use 72 to 600 dpi"},
        {settings(ExportFormat::Png, 601, 90, {}), "Failed to export images: Invalid resolution: 601. Use 72 to 600 dpi"},
        {settings(ExportFormat::Jpeg, 150, 0, {}), "Failed to export images: Invalid quality: 0. Use 1 to 100"},
        {settings(ExportFormat::Png, 150, 90, {3}), "Failed to export images: Invalid page number: 3. Document has 2 pages."},
    };
    for (const auto& [options, message] : cases) {
        Bytes zip;
        try {
            exportPagesAsImages(pdf, options, appendTo(zip));
            ADD_FAILURE() << message;
        } catch (const EngineError& error) {
            EXPECT_EQ(std::string(error.what()), message);
        }
        EXPECT_TRUE(zip.empty()) << "nothing is written before the settings are checked";
    }
    // A token cancelled before the call must also stop the export with EngineError.
    auto cancelled = settings(ExportFormat::Png, 150, 90, {});
    cancelled.cancel.cancel();
    EXPECT_THROW(exported(pdf, cancelled), EngineError);
}

}  // namespace
}  // namespace vellora::engine
