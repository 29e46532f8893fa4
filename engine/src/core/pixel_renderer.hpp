#pragma once

#include <memory>

#include <glib.h>

#include "vellora/engine/core/cancel.hpp"
#include "vellora/engine/core/raster.hpp"

namespace vellora::engine {

// The rasteriser's own pixel backend (the one pdftoppm draws with). It draws the pages its Cairo
// backend cannot draw: Cairo fails on some nestings and sizes (a Type 3 glyph drawing Type 3
// glyphs, surfaces past its size limit) and takes minutes over some function-based shadings. And
// it draws the pages of renders spread over threads, since its fonts are its own (see
// DrawingBackend). Opens its own reading of the file's bytes on first use; like a Poppler
// document, one instance is used by one thread at a time.
class PixelRenderer {
public:
    explicit PixelRenderer(GBytes* data);  // keeps a reference to the bytes
    ~PixelRenderer();
    PixelRenderer(const PixelRenderer&) = delete;
    PixelRenderer& operator=(const PixelRenderer&) = delete;

    // Page `pageIndex` (0-based) at `scale` pixels per point, turned as the page says, the
    // `width` x `height` pixels from (`left`, `top`) into `raster` (white where the page does
    // not reach), as 32-bit native-endian ARGB words. Returns false when the backend could not
    // draw it. Once `cancel` is set, the drawing stops after the operation in progress (the
    // raster is then to be discarded).
    bool draw(int pageIndex, double scale, int left, int top, Raster& raster, const CancelToken& cancel);

private:
    struct Reading;
    bool open();  // whether the backend reads the document

    GBytes* data_;
    std::unique_ptr<Reading> reading_;
};

}  // namespace vellora::engine
