#pragma once

#include <qpdf/QPDF.hh>

#include "vellora/engine/compress/compress.hpp"

namespace vellora::engine {

// Stores again, in place, the images page content draws above `options.dpi`: downsampled to
// it, photos as JPEG at `options.quality` (or Flate where that is smaller), greyscale as
// greyscale, bilevel images as 1-bit Flate, soft masks downsampled with their image and kept
// lossless. Images it cannot decode, colour-keyed or indexed ones, and any image whose new form
// would not be smaller are kept as they are.
CompressedImages recompressImages(QPDF& qpdf, const CompressOptions& options);

}  // namespace vellora::engine
