/*
 * Tests that flattening turns each page into one image drawn at a given scale. The tests check
 * page boxes, image size and samples that match exactly what the renderer produces. They also
 * cover the fallback for pages over the pixel budget, page order and rotation, progress reports,
 * cancellation and error messages. `inspect` reads the flattened bytes back through QPDF into one
 * FlatPage per page. `samplesOf` turns a reference raster into the bytes the image should hold,
 * and `extractText` runs pdftotext to show that no text survives.
 */
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "fixtures.hpp"
#include "hostile_fixtures.hpp"
#include "vellora/engine/core/error.hpp"
#include "vellora/engine/flatten/flatten.hpp"
#include "vellora/engine/core/pdf_proxy.hpp"

namespace vellora::engine {
namespace {

using testing::Box;
using testing::PageSpec;

// What `inspect` records of one flattened page, enough to compare it with a reference render.
struct FlatPage {
    QPDFObjectHandle::Rectangle mediaBox;
    bool rotated = false;
    int imageCount = 0;
    int imageWidth = 0;
    int imageHeight = 0;
    std::string colourSpace;
    std::string samples;  // the image's decoded samples
};

// The EXPECT here records a warning as a test failure but still returns the pages, so the calling
// test goes on checking them.
std::vector<FlatPage> inspect(const std::vector<std::uint8_t>& pdf) {
    QPDF qpdf;
    qpdf.processMemoryFile("flattened", reinterpret_cast<const char*>(pdf.data()), pdf.size());
    EXPECT_FALSE(qpdf.anyWarnings());
    std::vector<FlatPage> pages;
    for (auto& page : QPDFPageDocumentHelper(qpdf).getAllPages()) {
        FlatPage flat;
        flat.mediaBox = page.getMediaBox().getArrayAsRectangle();
        // This is true whenever the page dictionary carries /Rotate at all, even with the value 0.
        flat.rotated = page.getObjectHandle().hasKey("/Rotate");
        const auto images = page.getImages();
        flat.imageCount = static_cast<int>(images.size());
        if (!images.empty()) {
            // Only the first image, in the order of its resource name, is read; every page these
            // tests flatten should hold exactly one.
            auto image = images.begin()->second;
            flat.imageWidth = image.getDict().getKey("/Width").getIntValueAsInt();
            flat.imageHeight = image.getDict().getKey("/Height").getIntValueAsInt();
            flat.colourSpace = image.getDict().getKey("/ColorSpace").getName();
            // qpdf_dl_generalized removes general filters such as Flate, so `samples` holds
            // decoded bytes that can be compared byte for byte.
            const auto samples = image.getStreamData(qpdf_dl_generalized);
            flat.samples.assign(reinterpret_cast<const char*>(samples->getBuffer()), samples->getSize());
        }
        pages.push_back(std::move(flat));
    }
    return pages;
}

// The raster's samples as the image should hold them: grey when every pixel is grey.
std::string samplesOf(const Raster& raster, const std::string& colourSpace) {
    const std::size_t channels = colourSpace == "/DeviceGray" ? 1 : 3;
    std::string samples;
    samples.reserve(static_cast<std::size_t>(raster.width) * raster.height * channels);
    // Raster pixels are four bytes apart; the first one or three bytes of each are kept. For
    // example, two RGBA pixels give 6 bytes as /DeviceRGB and 2 as /DeviceGray.
    for (std::size_t i = 0; i < raster.pixels.size(); i += 4) {
        samples.append(reinterpret_cast<const char*>(raster.pixels.data() + i), channels);
    }
    return samples;
}

// Text that pdftotext finds in the document.
std::string extractText(const std::vector<std::uint8_t>& pdf) {
    // The process id in the name keeps test processes running at the same time from writing the
    // same file.
    const auto path = std::filesystem::temp_directory_path() / ("vellora-flatten-" + std::to_string(::getpid()) + ".pdf");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(pdf.data()), static_cast<std::streamsize>(pdf.size()));
    std::string text;
    // pclose is the deleter, so the pipe is closed on every path; the "-" argument sends the text
    // to standard output.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(("pdftotext -q '" + path.string() + "' -").c_str(), "r"), ::pclose);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) text.append(buffer, n);
    // Closing the pipe here waits for pdftotext to exit before the file it reads is removed.
    pipe.reset();
    std::filesystem::remove(path);
    return text;
}

std::string withoutSpace(std::string text) {
    // Passing the char as unsigned char keeps std::isspace defined for bytes above 127.
    std::erase_if(text, [](unsigned char c) { return std::isspace(c); });
    return text;
}

TEST(FlattenPdf, KeepsThePageSizeWithOneFullResolutionImageAndNoText) {
    const auto original = testing::buildPdf(1);
    // The source must hold text, or the later check that no text remains would pass without
    // testing anything.
    ASSERT_NE(withoutSpace(extractText(original)), "");

    const auto flattened = flattenPDF(original, FlattenOptions{.scale = 6});
    const auto pages = inspect(flattened);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].mediaBox.llx, 0);
    EXPECT_EQ(pages[0].mediaBox.lly, 0);
    EXPECT_EQ(pages[0].mediaBox.urx, 612);
    EXPECT_EQ(pages[0].mediaBox.ury, 792);
    EXPECT_EQ(pages[0].imageCount, 1);
    // 612 x 792 points at 6 pixels per point gives 3672 x 4752 pixels.
    EXPECT_EQ(pages[0].imageWidth, 3672);
    EXPECT_EQ(pages[0].imageHeight, 4752);
    EXPECT_EQ(withoutSpace(extractText(flattened)), "");
    // Lossless: the image holds exactly the pixels of the page rendered at that scale.
    EXPECT_EQ(pages[0].colourSpace, "/DeviceGray");
    // The raster made directly by the renderer at the same scale is the reference for a lossless
    // image.
    EXPECT_TRUE(pages[0].samples == samplesOf(PdfProxy::open(original)->render(1, fixedScale(6)), "/DeviceGray"));
}

TEST(FlattenPdf, APageTooLargeForItsScaleIsDrawnAtTheLargestScaleWithinThePixelBudget) {
    // 5,000 points square at scale 6 would be 30,000 x 30,000 pixels (3.6 GB as RGBA).
    const auto huge = testing::buildPdf(1, PageSpec{.width = 5000, .height = 5000});
    try {
        // A direct render at scale 6 must refuse the page, while flatten below still succeeds by
        // lowering the scale.
        PdfProxy::open(huge)->render(1, fixedScale(6));
        FAIL() << "a 900-megapixel raster was made";
    } catch (const EngineError& error) {
        EXPECT_STREQ(error.what(),
                     "The page is too large to render at this scale (30000 x 30000 pixels; the limit is 100 million)");
    }

    const auto pages = inspect(flattenPDF(huge, FlattenOptions{.scale = 6}));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].mediaBox.urx, 5000);
    EXPECT_EQ(pages[0].mediaBox.ury, 5000);
    // The 100 million pixel budget allows at most 10,000 pixels on each side of a square page,
    // which is about 2 pixels per point here.
    EXPECT_LE(static_cast<long long>(pages[0].imageWidth) * pages[0].imageHeight, kMaxRasterPixels);
    // A width above 9,900 shows that the chosen scale is close to the largest that fits, not
    // merely some scale within the budget.
    EXPECT_GT(pages[0].imageWidth, 9900);
}

TEST(FlattenPdf, PagesKeepTheirOrderAndTheirVisibleBoxWithRotationApplied) {
    std::vector<PageSpec> specs;
    for (int n = 0; n < 5; ++n) {
        specs.push_back(PageSpec{.content = testing::blackRectangle(50 + 80 * n, 100, 40, 40)});
    }
    // The red square gives this page colour, so its image must be /DeviceRGB while the other pages
    // stay grey.
    specs[1].content += " 1 0 0 rg 300 300 50 50 re f";
    // A landscape page with a crop box and a quarter turn checks that the image shows only the
    // visible box, drawn upright.
    specs[2] = PageSpec{.width = 792, .height = 612, .cropBox = Box{40, 30, 700, 600}, .rotation = 90,
                        .content = testing::blackRectangle(60, 50, 200, 100)};
    const auto original = testing::buildPdf(specs);
    const auto flattened = flattenPDF(original, FlattenOptions{.scale = 1.5, .threads = 2});
    const auto pages = inspect(flattened);
    ASSERT_EQ(pages.size(), 5u);
    auto proxy = PdfProxy::open(original);
    for (int n = 0; n < 5; ++n) {
        SCOPED_TRACE("page " + std::to_string(n + 1));
        const Raster expected = proxy->render(n + 1, fixedScale(1.5));
        EXPECT_EQ(pages[n].imageWidth, expected.width);
        EXPECT_EQ(pages[n].imageHeight, expected.height);
        EXPECT_EQ(pages[n].colourSpace, n == 1 ? "/DeviceRGB" : "/DeviceGray");
        EXPECT_TRUE(pages[n].samples == samplesOf(expected, pages[n].colourSpace));
        // The rotation is drawn into the pixels, so no flattened page keeps a /Rotate entry.
        EXPECT_FALSE(pages[n].rotated);
    }
    // The rotated page: its crop box (660 x 570) turned upright.
    EXPECT_DOUBLE_EQ(pages[2].mediaBox.urx - pages[2].mediaBox.llx, 570);
    EXPECT_DOUBLE_EQ(pages[2].mediaBox.ury - pages[2].mediaBox.lly, 660);
}

TEST(FlattenPdf, ReportsProgressPageByPage) {
    std::vector<int> seen;
    flattenPDF(testing::buildPdf(4), FlattenOptions{.scale = 1, .progress = [&seen](int p) { seen.push_back(p); }});
    // There is one report at the start, one after each of the four pages (100 x n / 4), and a
    // second 100 at the end.
    EXPECT_EQ(seen, (std::vector<int>{0, 25, 50, 75, 100, 100}));
}

TEST(FlattenPdf, CancellationEndsWithItsOwnMessage) {
    CancelToken before;
    before.cancel();
    try {
        // A token cancelled before the call makes flatten fail before any page is written.
        flattenPDF(testing::buildPdf(2), FlattenOptions{.cancel = before});
        ADD_FAILURE() << "no error";
    } catch (const EngineError& error) {
        EXPECT_STREQ(error.what(), "Flatten operation was cancelled");
    }

    // Cancelled once the first page is written: no further page is written, however many the
    // workers have drawn ahead by then.
    const auto pages = testing::buildTextPdf(12);
    for (const unsigned threads : {1u, 2u, 16u}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        CancelToken during;
        std::vector<int> seen;
        const auto progress = [&](int p) {
            seen.push_back(p);
            // The first report above 0 comes after the first page is written; with 12 pages it is
            // 100 / 12, rounded down to 8.
            if (p > 0) during.cancel();
        };
        try {
            // This overload writes to a sink; the sink here discards the output.
            flattenPDF(pages, [](const std::uint8_t*, std::size_t) {},
                       FlattenOptions{.scale = 2, .progress = progress, .cancel = during, .threads = threads});
            ADD_FAILURE() << "no error";
        } catch (const EngineError& error) {
            EXPECT_STREQ(error.what(), "Flatten operation was cancelled");
        }
        // Only 0 and 8 appear, so no second page was reported, whatever the worker count.
        EXPECT_EQ(seen, (std::vector<int>{0, 8}));
    }
}

TEST(FlattenPdf, WrapsOtherFailures) {
    const std::string text = "not a PDF";
    try {
        flattenPDF(std::vector<std::uint8_t>(text.begin(), text.end()));
        ADD_FAILURE() << "no error";
    } catch (const EngineError& error) {
        // rfind with position 0 checks only for the prefix, so the message that follows may vary.
        EXPECT_EQ(std::string(error.what()).rfind("Failed to flatten PDF: ", 0), 0u) << error.what();
    }
    // A scale that is no number of pixels per point.
    try {
        // A scale of 0 would give images with no pixels, so flatten must fail with its own prefix.
        flattenPDF(testing::buildPdf(1), FlattenOptions{.scale = 0});
        ADD_FAILURE() << "no error";
    } catch (const EngineError& error) {
        EXPECT_EQ(std::string(error.what()).rfind("Failed to flatten PDF: ", 0), 0u) << error.what();
    }
}

// The rasteriser reads no page where the tree's count lies; that once gave a file without pages,
// reported as a success.
TEST(FlattenPdf, FailsWhenTheRasteriserFindsNoPage) {
    try {
        // The rasteriser finds no page here, so the result would otherwise be a file without
        // pages.
        flattenPDF(testing::twoPagesClaimingTenMillion());
        ADD_FAILURE() << "no error";
    } catch (const EngineError& error) {
        EXPECT_STREQ(error.what(), "Failed to flatten PDF: the file has no pages that can be shown");
    }
}

}  // namespace
}  // namespace vellora::engine
