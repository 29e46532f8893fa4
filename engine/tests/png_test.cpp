/*
 * Tests PNG encoding by round-tripping rasters through encodePng or canvasToPngBytes and the
 * fixture decoder decodePng, which reports the PNG colour type beside the decoded raster. The
 * gradient raster gives varied channel values, so any lossy step would change the compared pixel
 * buffers.
 */
#include <gtest/gtest.h>

#include <png.h>

#include "fixtures.hpp"
#include "vellora/engine/core/error.hpp"
#include "vellora/engine/core/pdf_service.hpp"

namespace vellora::engine {
namespace {

using testing::decodePng;

// A raster with every kind of pixel: opaque, transparent, half-transparent.
Raster gradient(int width, int height, bool opaque) {
    Raster raster(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Each pixel takes four bytes from the start of its row, and channels wrap modulo 256.
            // At x = 40 the red value 280 is stored as 24, and the alpha (x + y) * 3 is 0 at the
            // origin, so that pixel is fully transparent.
            std::uint8_t* p = raster.row(y) + x * 4;
            p[0] = static_cast<std::uint8_t>(x * 7);
            p[1] = static_cast<std::uint8_t>(y * 13);
            p[2] = static_cast<std::uint8_t>((x ^ y) * 5);
            p[3] = opaque ? 255 : static_cast<std::uint8_t>((x + y) * 3);
        }
    }
    return raster;
}

TEST(Png, RoundTripsEveryEncodingLosslessly) {
    struct Case {
        const char* name;
        Raster raster;
        PngSpeed speed;
        int colourType;
    };
    // A real rendered page is expected back as RGB, the same as the opaque gradient in Fast mode.
    auto rendered = renderPage(*loadPDF(testing::buildPdf(1)), 1);
    const Case cases[] = {
        {"translucent compact", gradient(97, 61, false), PngSpeed::Compact, PNG_COLOR_TYPE_RGBA},
        {"translucent fast keeps alpha", gradient(97, 61, false), PngSpeed::Fast, PNG_COLOR_TYPE_RGBA},
        {"opaque fast drops alpha", gradient(64, 3, true), PngSpeed::Fast, PNG_COLOR_TYPE_RGB},
        {"rendered page fast", rendered, PngSpeed::Fast, PNG_COLOR_TYPE_RGB},
        {"one pixel", gradient(1, 1, false), PngSpeed::Compact, PNG_COLOR_TYPE_RGBA},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decoded = decodePng(encodePng(c.raster, c.speed));
        EXPECT_EQ(decoded.colourType, c.colourType);
        EXPECT_EQ(decoded.raster.width, c.raster.width);
        EXPECT_EQ(decoded.raster.height, c.raster.height);
        EXPECT_EQ(decoded.raster.pixels, c.raster.pixels);
    }
}

TEST(CanvasToPngBytes, IsLosslessRgba) {
    const Raster raster = gradient(40, 30, true);
    const auto decoded = decodePng(canvasToPngBytes(raster));
    EXPECT_EQ(decoded.colourType, PNG_COLOR_TYPE_RGBA);
    EXPECT_EQ(decoded.raster.pixels, raster.pixels);
}

TEST(CanvasToPngBytes, FailsWhenThereIsNothingToEncode) {
    Raster raster = gradient(4, 4, true);
    // After release the raster has nothing to encode, and canvasToPngBytes reports this as an
    // EngineError. Any other exception type escapes and fails the test.
    raster.release();
    try {
        canvasToPngBytes(raster);
        ADD_FAILURE() << "no error";
    } catch (const EngineError& error) {
        EXPECT_STREQ(error.what(), "Failed to convert canvas to PNG");
    }
}

}  // namespace
}  // namespace vellora::engine
