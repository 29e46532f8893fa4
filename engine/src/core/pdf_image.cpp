#include "core/pdf_image.hpp"

#include <libdeflate.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "vellora/engine/core/error.hpp"

namespace vellora::engine {

namespace {

// For pages of text at 432 dpi, level 5 gives within 5 % of the size of
// level 9 in a sixth of the time; the levels above 9 take minutes per page.
constexpr int kCompressionLevel = 5;
constexpr std::uint8_t kPngNoFilter = 0;
constexpr std::uint8_t kPngUpFilter = 2;

struct CompressorFree {
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};

bool isGrey(const Raster& raster) {
    const std::uint8_t* p = raster.pixels.data();
    const std::size_t size = raster.pixels.size();
    bool grey = true;
    for (std::size_t i = 0; i < size; i += 4) grey &= (p[i] == p[i + 1]) & (p[i] == p[i + 2]);
    return grey;
}

// Sum of the filtered bytes read as signed numbers, the usual guess at which
// filter compresses a row best.
unsigned long long cost(const std::uint8_t* bytes, std::size_t size) {
    unsigned long long sum = 0;
    for (std::size_t i = 0; i < size; ++i) sum += static_cast<unsigned>(std::abs(static_cast<std::int8_t>(bytes[i])));
    return sum;
}

// Rewrites the RGBA rows as grey or RGB rows, each behind the PNG filter
// (none or Up) that suits it, front to back in the same memory: each output
// row is shorter than its input row, so it never reaches the next input row.
// The row above is kept aside because its bytes have been overwritten by then.
std::size_t filterInPlace(Raster& raster, int channels) {
    const std::size_t samples = static_cast<std::size_t>(raster.width) * channels;
    const std::size_t lineBytes = samples + 1;
    std::vector<std::uint8_t> previous(samples, 0);
    std::vector<std::uint8_t> current(samples);
    std::vector<std::uint8_t> up(samples);
    std::uint8_t* out = raster.pixels.data();
    for (int y = 0; y < raster.height; ++y) {
        const std::uint8_t* in = raster.row(y);
        if (channels == 1) {
            for (std::size_t x = 0; x < samples; ++x) current[x] = in[x * 4];
        } else {
            for (std::size_t x = 0; x < static_cast<std::size_t>(raster.width); ++x) {
                current[x * 3] = in[x * 4];
                current[x * 3 + 1] = in[x * 4 + 1];
                current[x * 3 + 2] = in[x * 4 + 2];
            }
        }
        for (std::size_t i = 0; i < samples; ++i) up[i] = static_cast<std::uint8_t>(current[i] - previous[i]);
        const bool useUp = cost(up.data(), samples) < cost(current.data(), samples);
        std::uint8_t* line = out + lineBytes * static_cast<std::size_t>(y);
        line[0] = useUp ? kPngUpFilter : kPngNoFilter;
        std::memcpy(line + 1, useUp ? up.data() : current.data(), samples);
        previous.swap(current);
    }
    return lineBytes * static_cast<std::size_t>(raster.height);
}

}  // namespace

FlateImage compressForPdf(Raster raster) {
    if (raster.width < 1 || raster.height < 1) throw EngineError("Failed to convert canvas to blob");
    FlateImage image{raster.width, raster.height, isGrey(raster) ? 1 : 3, {}};
    const std::size_t size = filterInPlace(raster, image.channels);

    std::unique_ptr<libdeflate_compressor, CompressorFree> compressor(libdeflate_alloc_compressor(kCompressionLevel));
    if (!compressor) throw EngineError("Failed to convert canvas to blob");
    // Not zeroed: only the pages the compressor writes are ever touched.
    const std::size_t bound = libdeflate_zlib_compress_bound(compressor.get(), size);
    std::unique_ptr<std::uint8_t[]> out(new std::uint8_t[bound]);
    const std::size_t written =
        libdeflate_zlib_compress(compressor.get(), raster.pixels.data(), size, out.get(), bound);
    raster.release();
    if (written == 0) throw EngineError("Failed to convert canvas to blob");
    image.data.assign(out.get(), out.get() + written);
    return image;
}

namespace {

QPDFObjectHandle flateDecodeParms(int width, int channels) {
    auto parms = QPDFObjectHandle::newDictionary();
    parms.replaceKey("/Predictor", QPDFObjectHandle::newInteger(15));
    parms.replaceKey("/Colors", QPDFObjectHandle::newInteger(channels));
    parms.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
    parms.replaceKey("/Columns", QPDFObjectHandle::newInteger(width));
    return parms;
}

}  // namespace

QPDFObjectHandle embedImage(QPDF& qpdf, const FlateImage& image) {
    auto stream = qpdf.newStream();
    auto dict = stream.getDict();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
    dict.replaceKey("/Width", QPDFObjectHandle::newInteger(image.width));
    dict.replaceKey("/Height", QPDFObjectHandle::newInteger(image.height));
    dict.replaceKey("/ColorSpace", QPDFObjectHandle::newName(image.channels == 1 ? "/DeviceGray" : "/DeviceRGB"));
    dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
    stream.replaceStreamData(std::string(image.data.begin(), image.data.end()),
                             QPDFObjectHandle::newName("/FlateDecode"), flateDecodeParms(image.width, image.channels));
    return stream;
}

}  // namespace vellora::engine
