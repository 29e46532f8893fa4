#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/pdf_image.hpp"
#include "vellora/engine/flatten/flatten.hpp"
#include "vellora/engine/core/pdf_proxy.hpp"

namespace vellora::engine {

// Writes a PDF whose pages each show one image over the whole page, straight
// to a sink as the pages come. A flattened document is nothing else, and
// writing it by hand lets each image's dictionary (grey or RGB) follow its
// data while nothing but the current page is held in memory.
class ImagePdfWriter {
public:
    // Writes the header, the catalogue and the page tree of `pageCount` pages.
    ImagePdfWriter(const ByteSink& sink, int pageCount);

    // The next page: `size` in points, the image stretched over all of it.
    void addPage(const ViewportSize& size, const FlateImage& image);

    // Writes the cross-reference table and the trailer; every page must have been added.
    void finish();

private:
    int pageObject(int index) const { return 3 + 3 * index; }
    void beginObject(int number);
    void writeStream(int number, const std::string& dictionary, const std::uint8_t* data, std::size_t size);
    void write(const std::string& text);
    void write(const std::uint8_t* data, std::size_t size);

    const ByteSink& sink_;
    const int pageCount_;
    int pagesAdded_ = 0;
    std::size_t offset_ = 0;
    std::vector<std::size_t> objectOffsets_;  // by object number - 1
};

}  // namespace vellora::engine
