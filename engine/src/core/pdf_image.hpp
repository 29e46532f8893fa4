#pragma once

#include <cstdint>
#include <vector>

#include <qpdf/QPDF.hh>

#include "vellora/engine/core/raster.hpp"

namespace vellora::engine {

// An opaque raster as PDF image data: grey rows when every pixel is grey (a
// third of the data, and text pages usually are), else RGB rows; each row
// behind a PNG filter byte, zlib-compressed, i.e. /FlateDecode with
// /Predictor 15. Lossless, and embedded as it is: no PNG container to take apart.
struct FlateImage {
    int width = 0;
    int height = 0;
    int channels = 3;  // 1: DeviceGray, 3: DeviceRGB
    std::vector<std::uint8_t> data;
};

// Compresses the raster and frees its pixels; the alpha channel is dropped.
// The rows are filtered inside the raster's own memory, so the only other
// buffer is the compressed output.
FlateImage compressForPdf(Raster raster);

// An image XObject holding the image's data.
QPDFObjectHandle embedImage(QPDF& qpdf, const FlateImage& image);

}  // namespace vellora::engine
