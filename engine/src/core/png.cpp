/*
 * Encodes an RGBA Raster as a PNG of one IDAT chunk. Each row becomes a scanline with a filter
 * byte, alpha dropped when three channels are asked for. The scanlines are compressed as a zlib
 * stream by libdeflate. They are framed between the signature and the IHDR and IEND chunks, each
 * closed by its CRC. encodePng picks the channels, filter and level from the speed;
 * canvasToPngBytes turns an empty result into an error.
 */
#include "vellora/engine/core/png.hpp"

#include <libdeflate.h>

#include <array>
#include <cstring>
#include <memory>
#include <string_view>

#include "vellora/engine/core/error.hpp"
#include "vellora/engine/core/large_buffer.hpp"

namespace vellora::engine {

namespace {

constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// PNG colour types: 2 is truecolour, 6 is truecolour with alpha.
constexpr std::uint8_t kColourRgb = 2;
constexpr std::uint8_t kColourRgba = 6;

// PNG's numbers for the filter types; every scanline of one image carries the same one.
enum class Filter : std::uint8_t { None = 0, Up = 2 };

struct Settings {
    int channels;
    Filter filter;
    int compressionLevel;
};

struct CompressorFree {
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};

// A buffer that is written in full before it is read: no zeroing pass.
class ByteBuffer {
public:
    explicit ByteBuffer(std::size_t size)
        : data_(static_cast<std::uint8_t*>(allocateLargeBuffer(size))), size_(size) {}
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;
    ~ByteBuffer() { freeLargeBuffer(data_, size_); }

    std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    std::uint8_t* data_;
    std::size_t size_;
};

void putBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 24));
    out.push_back(static_cast<std::uint8_t>(value >> 16));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

// A chunk is its data length, its four-letter type, the data, then a CRC-32 over type and data,
// which is why typeAt is kept; IEND with no data is 12 bytes.
void putChunk(std::vector<std::uint8_t>& out, std::string_view type, const std::uint8_t* data,
              std::size_t size) {
    putBigEndian32(out, static_cast<std::uint32_t>(size));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type.begin(), type.end());
    if (size > 0) out.insert(out.end(), data, data + size);
    putBigEndian32(out, libdeflate_crc32(0, out.data() + typeAt, out.size() - typeAt));
}

// One filter byte plus the pixel bytes: a row 100 pixels wide with 3 channels is 301 bytes.
std::size_t scanlineBytes(const Raster& raster, int channels) {
    return static_cast<std::size_t>(raster.width) * channels + 1;
}

// Scanlines as PNG stores them: a filter byte, then the row, without alpha
// when `channels` is 3. Up (the difference to the row above) helps images
// with gradients; plain rows compress best for flat document pages.
void writeScanlines(const Raster& raster, const Settings& settings, std::uint8_t* out) {
    const std::size_t lineBytes = scanlineBytes(raster, settings.channels);
    // PNG's Up filter treats the row above the first as zeros, so the first row is stored
    // unchanged.
    const std::vector<std::uint8_t> blankRow(raster.stride(), 0);
    for (int y = 0; y < raster.height; ++y) {
        const std::uint8_t* current = raster.row(y);
        const std::uint8_t* above =
            settings.filter == Filter::Up && y > 0 ? raster.row(y - 1) : blankRow.data();
        std::uint8_t* line = out + lineBytes * y;
        *line++ = static_cast<std::uint8_t>(settings.filter);
        if (settings.filter == Filter::None && settings.channels == 4) {
            std::memcpy(line, current, raster.stride());
        } else if (settings.filter == Filter::None) {
            // Plain rows without alpha: the common case of page images, copied pixel by pixel.
            for (int x = 0; x < raster.width; ++x) std::memcpy(line + x * 3, current + x * 4, 3);
        } else if (settings.channels == 4) {
            for (std::size_t i = 0; i < raster.stride(); ++i) {
                // The byte subtraction wraps modulo 256, as PNG decoders expect: 10 minus 250
                // stores 16.
                line[i] = static_cast<std::uint8_t>(current[i] - above[i]);
            }
        } else {
            for (int x = 0; x < raster.width; ++x) {
                for (int c = 0; c < 3; ++c) {
                    // Only the first three bytes of each four-byte pixel are used, so alpha is
                    // skipped.
                    line[x * 3 + c] = static_cast<std::uint8_t>(current[x * 4 + c] - above[x * 4 + c]);
                }
            }
        }
    }
}

std::vector<std::uint8_t> encode(const Raster& raster, const Settings& settings) {
    // An empty raster gives empty output, which canvasToPngBytes reports as a failure.
    if (raster.width < 1 || raster.height < 1) return {};
    ByteBuffer scanlines(scanlineBytes(raster, settings.channels) * raster.height);
    writeScanlines(raster, settings, scanlines.data());

    std::unique_ptr<libdeflate_compressor, CompressorFree> compressor(
        libdeflate_alloc_compressor(settings.compressionLevel));
    if (!compressor) throw EngineError("Out of memory while encoding PNG");
    // Sized to libdeflate's worst case, so a zero return below means compression failed, not that
    // the buffer was short.
    ByteBuffer zlib(libdeflate_zlib_compress_bound(compressor.get(), scanlines.size()));
    const std::size_t zlibSize = libdeflate_zlib_compress(compressor.get(), scanlines.data(), scanlines.size(),
                                                          zlib.data(), zlib.size());
    if (zlibSize == 0) return {};

    std::vector<std::uint8_t> png(kSignature.begin(), kSignature.end());
    // Signature 8, IHDR 25, IDAT framing 12 and IEND 12 bytes make 57 besides the compressed data,
    // within the 64 reserved.
    png.reserve(zlibSize + 64);
    std::vector<std::uint8_t> header;
    // The 13-byte IHDR: width, height, bit depth, colour type, compression, filter method and
    // interlace.
    putBigEndian32(header, static_cast<std::uint32_t>(raster.width));
    putBigEndian32(header, static_cast<std::uint32_t>(raster.height));
    header.push_back(8);  // bits per channel
    header.push_back(settings.channels == 4 ? kColourRgba : kColourRgb);
    header.push_back(0);  // deflate
    header.push_back(0);  // adaptive filtering
    header.push_back(0);  // no interlace
    putChunk(png, "IHDR", header.data(), header.size());
    putChunk(png, "IDAT", zlib.data(), zlibSize);
    putChunk(png, "IEND", nullptr, 0);
    return png;
}

}  // namespace

std::vector<std::uint8_t> encodePng(const Raster& raster, PngSpeed speed) {
    // Level 1 makes page images about 4% larger than level 2 in a third less time.
    if (speed == PngSpeed::Fast) return encode(raster, {raster.isOpaque() ? 3 : 4, Filter::None, 1});
    // Compact keeps alpha and uses Up filtering at a higher level for smaller files.
    return encode(raster, {4, Filter::Up, 6});
}

std::vector<std::uint8_t> canvasToPngBytes(const Raster& raster) {
    auto png = encodePng(raster, PngSpeed::Compact);
    // Empty output comes only from an empty raster or a failed compression.
    if (png.empty()) throw EngineError("Failed to convert canvas to PNG");
    return png;
}

}  // namespace vellora::engine
