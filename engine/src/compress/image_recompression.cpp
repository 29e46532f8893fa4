/*
 * Shrinks images that are drawn finer than the requested resolution. The scale for each image is
 * the target dpi over its drawn resolution, and only images with a scale below 1 are worked on.
 * Such an image is planned (which sample layouts can be read), decoded to 8-bit samples, averaged
 * down to the new size, then re-encoded as Flate or, when lossy work is allowed, JPEG, whichever
 * is smaller. The result replaces the stream only if it is smaller than what was stored. A shrunk
 * image's soft mask is shrunk by the same scale, losslessly, and kept and shrunk images are
 * counted separately.
 */
#include "compress/image_recompression.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/Pl_Flate.hh>

#include "compress/drawn_resolution.hpp"

namespace vellora::engine {

namespace {

// Decoded samples, 8 bits per component, rows without padding.
struct Samples {
    // Once decode returns, data holds exactly width * height * components bytes.
    int width = 0;
    int height = 0;
    int components = 0;
    std::string data;
};

std::string dataOf(const std::shared_ptr<Buffer>& buffer) {
    return {reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize()};
}

std::string flate(const std::string& data) {
    Pl_Buffer buffer("image");
    Pl_Flate compress("image flate", &buffer, Pl_Flate::a_deflate);
    compress.writeString(data);
    compress.finish();
    return dataOf(buffer.getBufferSharedPointer());
}

// Components per pixel of a colour space whose samples we can resample, or none.
std::optional<int> componentCount(QPDFObjectHandle colourSpace) {
    if (colourSpace.isNameAndEquals("/DeviceGray") || colourSpace.isNameAndEquals("/CalGray")) return 1;
    if (colourSpace.isNameAndEquals("/DeviceRGB") || colourSpace.isNameAndEquals("/CalRGB")) return 3;
    // In the array forms the family name comes first; for ICCBased the profile stream's /N gives
    // the count. Only one- or three-component spaces qualify, so CMYK, indexed and the rest give
    // none and the image is kept.
    if (colourSpace.isArray() && colourSpace.getArrayNItems() >= 1) {
        auto family = colourSpace.getArrayItem(0);
        if (family.isNameAndEquals("/CalGray")) return 1;
        if (family.isNameAndEquals("/CalRGB")) return 3;
        if (family.isNameAndEquals("/ICCBased") && colourSpace.getArrayNItems() == 2) {
            auto profile = colourSpace.getArrayItem(1);
            if (!profile.isStream()) return std::nullopt;
            auto n = profile.getDict().getKey("/N");
            if (n.isInteger() && (n.getIntValue() == 1 || n.getIntValue() == 3)) return static_cast<int>(n.getIntValue());
        }
    }
    return std::nullopt;
}

// 1-bit samples spread to 0 and 255, one byte a pixel.
std::string unpackBits(const std::string& packed, int width, int height) {
    // Rows are padded to whole bytes, most significant bit first. A width of 10 gives 2 bytes a
    // row, and pixel 9 is bit 0x40 of the second byte.
    const int rowBytes = (width + 7) / 8;
    std::string grey(static_cast<std::size_t>(width) * height, '\0');
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto byte = static_cast<unsigned char>(packed[static_cast<std::size_t>(y) * rowBytes + x / 8]);
            grey[static_cast<std::size_t>(y) * width + x] = (byte & (0x80 >> (x % 8))) ? '\xff' : '\0';
        }
    }
    return grey;
}

std::string packBits(const std::string& grey, int width, int height) {
    const int rowBytes = (width + 7) / 8;
    std::string packed(static_cast<std::size_t>(rowBytes) * height, '\0');
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The threshold is 128, so an averaged pixel with half or more of its area set stays
            // set.
            if (static_cast<unsigned char>(grey[static_cast<std::size_t>(y) * width + x]) >= 128) {
                packed[static_cast<std::size_t>(y) * rowBytes + x / 8] |= static_cast<char>(0x80 >> (x % 8));
            }
        }
    }
    return packed;
}

// The samples shrunk to width x height, each new pixel the average of the area it covers.
Samples downsample(const Samples& source, int width, int height) {
    Samples result{width, height, source.components, std::string(static_cast<std::size_t>(width) * height * source.components, '\0')};
    const int n = source.components;
    for (int y = 0; y < height; ++y) {
        // Each output row covers source rows [top, bottom), with bounds from integer division, and
        // columns work the same way. Shrinking 10 columns to 3 gives [0,3), [3,6) and [6,10), so
        // the last span takes the remainder. The max keeps every span at least one pixel wide.
        const int top = static_cast<int>(static_cast<long long>(y) * source.height / height);
        const int bottom = std::max(top + 1, static_cast<int>(static_cast<long long>(y + 1) * source.height / height));
        for (int x = 0; x < width; ++x) {
            const int left = static_cast<int>(static_cast<long long>(x) * source.width / width);
            const int right = std::max(left + 1, static_cast<int>(static_cast<long long>(x + 1) * source.width / width));
            for (int c = 0; c < n; ++c) {
                unsigned long sum = 0;
                for (int sy = top; sy < bottom; ++sy) {
                    const auto* row = reinterpret_cast<const unsigned char*>(source.data.data()) +
                                      static_cast<std::size_t>(sy) * source.width * n;
                    for (int sx = left; sx < right; ++sx) sum += row[sx * n + c];
                }
                const unsigned long count = static_cast<unsigned long>(bottom - top) * (right - left);
                // Each channel is rounded to the nearest value: (sum + count/2) / count.
                result.data[(static_cast<std::size_t>(y) * width + x) * n + c] = static_cast<char>((sum + count / 2) / count);
            }
        }
    }
    return result;
}

std::string encodeJpeg(const Samples& samples, int quality) {
    jpeg_compress_struct compressor{};
    jpeg_error_mgr errors{};
    compressor.err = jpeg_std_error(&errors);
    // libjpeg's default error handler exits the process; ours reports through an exception.
    errors.error_exit = [](j_common_ptr) { throw std::runtime_error("JPEG encoding failed"); };
    // jpeg_mem_dest fills this with a buffer, which is freed with free on both the success and the
    // failure path.
    unsigned char* output = nullptr;
    unsigned long size = 0;
    jpeg_create_compress(&compressor);
    try {
        jpeg_mem_dest(&compressor, &output, &size);
        compressor.image_width = static_cast<JDIMENSION>(samples.width);
        compressor.image_height = static_cast<JDIMENSION>(samples.height);
        compressor.input_components = samples.components;
        compressor.in_color_space = samples.components == 1 ? JCS_GRAYSCALE : JCS_RGB;
        jpeg_set_defaults(&compressor);
        // TRUE limits the quantisation tables to baseline values.
        jpeg_set_quality(&compressor, quality, TRUE);
        compressor.optimize_coding = TRUE;
        jpeg_start_compress(&compressor, TRUE);
        const std::size_t stride = static_cast<std::size_t>(samples.width) * samples.components;
        // Rows are written one at a time, each row width * components bytes into the packed
        // samples.
        while (compressor.next_scanline < compressor.image_height) {
            auto* row = reinterpret_cast<JSAMPLE*>(const_cast<char*>(samples.data.data()) + compressor.next_scanline * stride);
            jpeg_write_scanlines(&compressor, &row, 1);
        }
        jpeg_finish_compress(&compressor);
    } catch (...) {
        jpeg_destroy_compress(&compressor);
        std::free(output);
        throw;
    }
    jpeg_destroy_compress(&compressor);
    std::string jpeg(reinterpret_cast<const char*>(output), size);
    std::free(output);
    return jpeg;
}

// An image's new stored form.
struct Encoded {
    std::string data;
    const char* filter;
    int width;
    int height;
    int bits;
};

// The image's samples decoded, when we can read and resample them: 8-bit grey or colour,
// or 1-bit grey (then spread to 8 bits).
std::optional<Samples> decode(QPDFObjectHandle image, int components, int bits) {
    auto dictionary = image.getDict();
    Samples samples{static_cast<int>(dictionary.getKey("/Width").getIntValue()),
                    static_cast<int>(dictionary.getKey("/Height").getIntValue()), components, {}};
    std::shared_ptr<Buffer> buffer;
    try {
        // qpdf_dl_all removes every filter, including lossy image ones, so the samples arrive raw.
        // A stream that cannot be decoded leaves the image as it is.
        buffer = image.getStreamData(qpdf_dl_all);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    samples.data = dataOf(buffer);
    if (bits == 1) {
        // Data shorter than the image's declared size rejects the image; longer data is cut to
        // size below.
        if (samples.data.size() < static_cast<std::size_t>((samples.width + 7) / 8) * samples.height) return std::nullopt;
        samples.data = unpackBits(samples.data, samples.width, samples.height);
    } else if (samples.data.size() < static_cast<std::size_t>(samples.width) * samples.height * components) {
        return std::nullopt;
    }
    samples.data.resize(static_cast<std::size_t>(samples.width) * samples.height * components);
    return samples;
}

Encoded encode(const Samples& samples, int bits, bool lossless, int quality) {
    // 1-bit images stay 1-bit and are Flate-encoded; JPEG is not tried for them.
    if (bits == 1) return {flate(packBits(samples.data, samples.width, samples.height)), "/FlateDecode", samples.width, samples.height, 1};
    Encoded flated{flate(samples.data), "/FlateDecode", samples.width, samples.height, 8};
    if (lossless) return flated;
    Encoded jpeg{encodeJpeg(samples, quality), "/DCTDecode", samples.width, samples.height, 8};
    // A tie in size keeps Flate.
    return jpeg.data.size() < flated.data.size() ? jpeg : flated;
}

void store(QPDFObjectHandle image, const Encoded& encoded) {
    auto dictionary = image.getDict();
    dictionary.replaceKey("/Width", QPDFObjectHandle::newInteger(encoded.width));
    dictionary.replaceKey("/Height", QPDFObjectHandle::newInteger(encoded.height));
    dictionary.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(encoded.bits));
    // Null decode parameters clear any that were left from the old filter.
    image.replaceStreamData(encoded.data, QPDFObjectHandle::newName(encoded.filter), QPDFObjectHandle::newNull());
}

struct Plan {
    int components;
    int bits;
};

// How the image's samples are read, or none when it is left alone.
std::optional<Plan> planFor(QPDFObjectHandle image, bool isMask) {
    auto dictionary = image.getDict();
    if (!dictionary.getKey("/Width").isInteger() || !dictionary.getKey("/Height").isInteger()) return std::nullopt;
    if (dictionary.getKey("/ImageMask").isBool() && dictionary.getKey("/ImageMask").getBoolValue()) return std::nullopt;
    // A colour key names exact sample values, which resampling or JPEG would not keep.
    if (dictionary.getKey("/Mask").isArray()) return std::nullopt;
    // A matted mask must keep its image's size; such pairs are left as they are.
    if (dictionary.hasKey("/Matte")) return std::nullopt;
    auto bits = dictionary.getKey("/BitsPerComponent");
    if (!bits.isInteger() || (bits.getIntValue() != 8 && bits.getIntValue() != 1)) return std::nullopt;
    // A mask's colour space is not read; the mask is taken as one grey component.
    const auto components = isMask ? std::optional<int>(1) : componentCount(dictionary.getKey("/ColorSpace"));
    if (!components || (bits.getIntValue() == 1 && *components != 1)) return std::nullopt;
    return Plan{*components, static_cast<int>(bits.getIntValue())};
}

// Shrinks one image by `scale` (< 1); `lossless` for masks. False when it stays as it was.
bool shrink(QPDFObjectHandle image, double scale, bool lossless, int quality) {
    // The lossless flag also marks the image as a soft mask for planning.
    const auto plan = planFor(image, lossless);
    if (!plan) return false;
    const auto samples = decode(image, plan->components, plan->bits);
    if (!samples) return false;
    // Sizes are rounded and at least one pixel: 1000 pixels at scale 0.5 give 500, and 1 pixel at
    // scale 0.1 still gives 1.
    const int width = std::max(1, static_cast<int>(std::lround(samples->width * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(samples->height * scale)));
    const auto encoded = encode(downsample(*samples, width, height), plan->bits, lossless, quality);
    // The new data is compared with the stored, still-encoded bytes. A rewrite that saves no space
    // is dropped, and the image then counts as kept.
    if (encoded.data.size() >= image.getRawStreamData()->getSize()) return false;
    store(image, encoded);
    return true;
}

}  // namespace

CompressedImages recompressImages(QPDF& qpdf, const CompressOptions& options) {
    CompressedImages counts;
    for (const auto& [objGen, resolution] : drawnResolutions(qpdf)) {
        auto image = qpdf.getObject(objGen);
        // The scale is target over drawn: asking 150 dpi of an image drawn at 300 ppi gives 0.5,
        // while an image drawn at 100 ppi gives 1.5 and is kept.
        const double scale = options.dpi / resolution;
        // Images never drawn by page content are absent from the map, so they are not counted at
        // all.
        if (scale >= 1 || !shrink(image, scale, false, options.quality)) {
            ++counts.kept;
            continue;
        }
        ++counts.downsampled;
        auto mask = image.getDict().getKey("/SMask");
        // The mask follows its image's scale. Its outcome is not counted, and a mask that cannot
        // be shrunk stays at its old size.
        if (mask.isStream()) shrink(mask, scale, true, options.quality);
    }
    return counts;
}

}  // namespace vellora::engine
