/*
 * Encodes a raster to JPEG in memory with libjpeg, handing it one RGB row at a time after the
 * alpha byte of each pixel is dropped.
 */
#include "export_images/jpeg_encoding.hpp"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "vellora/engine/core/error.hpp"

namespace vellora::engine {

namespace {

// Replaces libjpeg's default error exit, which ends the process; throwing instead unwinds through
// the library to the catch in encodeJpeg.
[[noreturn]] void failJpeg(j_common_ptr) { throw EngineError("Failed to encode JPEG"); }

}  // namespace

std::vector<std::uint8_t> encodeJpeg(const Raster& raster, int quality) {
    jpeg_compress_struct compressor{};
    jpeg_error_mgr errors{};
    compressor.err = jpeg_std_error(&errors);
    errors.error_exit = failJpeg;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // A single row buffer of width * 3 bytes is refilled for every scanline.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(raster.width) * 3);
    try {
        jpeg_create_compress(&compressor);
        // libjpeg allocates buffer and grows it as it writes; it is released with free on both the
        // success and the failure path.
        jpeg_mem_dest(&compressor, &buffer, &size);
        compressor.image_width = static_cast<JDIMENSION>(raster.width);
        compressor.image_height = static_cast<JDIMENSION>(raster.height);
        compressor.input_components = 3;
        compressor.in_color_space = JCS_RGB;
        jpeg_set_defaults(&compressor);
        // TRUE keeps the quantisation tables within baseline limits.
        jpeg_set_quality(&compressor, quality, TRUE);
        jpeg_start_compress(&compressor, TRUE);
        for (int y = 0; y < raster.height; ++y) {
            const std::uint8_t* from = raster.row(y);
            for (int x = 0; x < raster.width; ++x) {
                rgb[x * 3] = from[x * 4];
                rgb[x * 3 + 1] = from[x * 4 + 1];
                rgb[x * 3 + 2] = from[x * 4 + 2];
            }
            JSAMPROW row = rgb.data();
            jpeg_write_scanlines(&compressor, &row, 1);
        }
        jpeg_finish_compress(&compressor);
    } catch (...) {
        jpeg_destroy_compress(&compressor);
        std::free(buffer);
        throw;
    }
    jpeg_destroy_compress(&compressor);
    std::vector<std::uint8_t> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

}  // namespace vellora::engine
