/*
 * Encodes a Raster of four-byte pixels as a PNG file in memory. filteredScanlines turns each row
 * into an Up-filtered scanline with three or four channels. encode compresses those scanlines as
 * one zlib stream with libdeflate and wraps it in the signature and the IHDR, IDAT and IEND chunks
 * that putChunk builds. encodePng chooses the channel count and compression level from PngSpeed,
 * and canvasToPngBytes turns an empty result into an EngineError. An empty vector means either a
 * zero-sized raster or a failed compression.
 */
#include "vellora/engine/png.hpp"

#include <libdeflate.h>

#include <array>
#include <cstring>
#include <memory>
#include <string_view>

#include "vellora/engine/error.hpp"

namespace vellora::engine {

namespace {

constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::uint8_t kColourRgb = 2;
constexpr std::uint8_t kColourRgba = 6;
constexpr std::uint8_t kFilterUp = 2;

// Deleter that lets the unique_ptr in encode free the libdeflate compressor on every return.
struct CompressorFree {
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};

// Appends the value most significant byte first, which is how PNG stores lengths and sizes:
// 0x0000000D appends 00 00 00 0D.
void putBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 24));
    out.push_back(static_cast<std::uint8_t>(value >> 16));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

// Appends one chunk: the data length, the type, the data, then a CRC-32 over the type and data but
// not the length, which is why typeAt is taken after the length is written. An empty chunk such as
// IEND is 12 bytes, and data is not read when size is 0, so nullptr is accepted there.
void putChunk(std::vector<std::uint8_t>& out, std::string_view type, const std::uint8_t* data,
              std::size_t size) {
    putBigEndian32(out, static_cast<std::uint32_t>(size));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type.begin(), type.end());
    if (size > 0) out.insert(out.end(), data, data + size);
    putBigEndian32(out, libdeflate_crc32(0, out.data() + typeAt, out.size() - typeAt));
}

// Scanlines as PNG wants them: a filter byte, then the row. The Up filter
// (difference to the row above) is cheap and turns the large flat areas of
// document pages into zeros.
std::vector<std::uint8_t> filteredScanlines(const Raster& raster, int channels) {
    // Raster rows always hold four bytes per pixel, while rowBytes counts only the channels
    // written out. A raster 3 pixels wide with channels 3 has 9 bytes per row and 10 per scanline,
    // so 2 rows take 20 bytes.
    const std::size_t rowBytes = static_cast<std::size_t>(raster.width) * channels;
    std::vector<std::uint8_t> out((rowBytes + 1) * raster.height);
    // The first row is differenced against zeros, so it is stored unchanged.
    std::vector<std::uint8_t> previous(rowBytes, 0);
    std::vector<std::uint8_t> current(rowBytes);
    for (int y = 0; y < raster.height; ++y) {
        const std::uint8_t* source = raster.row(y);
        if (channels == 4) {
            std::memcpy(current.data(), source, rowBytes);
        } else {
            // With three channels, the fourth byte of each pixel is dropped.
            for (int x = 0; x < raster.width; ++x) {
                std::memcpy(&current[static_cast<std::size_t>(x) * 3], source + static_cast<std::size_t>(x) * 4, 3);
            }
        }
        std::uint8_t* line = out.data() + (rowBytes + 1) * y;
        line[0] = kFilterUp;
        for (std::size_t i = 0; i < rowBytes; ++i) {
            // The difference wraps modulo 256: 200 under a 210 stores 246, and a decoder adds 210
            // back to get 200 again.
            line[i + 1] = static_cast<std::uint8_t>(current[i] - previous[i]);
        }
        // The unfiltered row becomes the row above for the next pass; differencing against the
        // filtered bytes instead would make the output undecodable.
        previous.swap(current);
    }
    return out;
}

std::vector<std::uint8_t> encode(const Raster& raster, int channels, int level) {
    // A raster without pixels yields an empty result, not a PNG.
    if (raster.width < 1 || raster.height < 1) return {};
    const auto scanlines = filteredScanlines(raster, channels);
    std::unique_ptr<libdeflate_compressor, CompressorFree> compressor(libdeflate_alloc_compressor(level));
    if (!compressor) throw EngineError("Out of memory while encoding PNG");
    // The buffer is sized to libdeflate's worst-case bound so compression has enough room; a
    // return of 0 still counts as failure below.
    std::vector<std::uint8_t> zlib(libdeflate_zlib_compress_bound(compressor.get(), scanlines.size()));
    const std::size_t zlibSize = libdeflate_zlib_compress(compressor.get(), scanlines.data(), scanlines.size(),
                                                          zlib.data(), zlib.size());
    if (zlibSize == 0) return {};

    std::vector<std::uint8_t> png(kSignature.begin(), kSignature.end());
    // The fixed parts take 57 bytes: 8 for the signature, 25 for IHDR with its 13 data bytes, 12
    // for the IDAT framing and 12 for IEND.
    png.reserve(zlibSize + 64);
    std::vector<std::uint8_t> header;
    putBigEndian32(header, static_cast<std::uint32_t>(raster.width));
    putBigEndian32(header, static_cast<std::uint32_t>(raster.height));
    header.push_back(8);  // bits per channel
    header.push_back(channels == 4 ? kColourRgba : kColourRgb);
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
    // Fast drops the alpha channel when the raster reports itself opaque and compresses at
    // libdeflate level 1. Compact always writes RGBA at level 6.
    if (speed == PngSpeed::Fast) return encode(raster, raster.isOpaque() ? 3 : 4, 1);
    return encode(raster, 4, 6);
}

std::vector<std::uint8_t> canvasToPngBytes(const Raster& raster) {
    auto png = encodePng(raster, PngSpeed::Compact);
    // An empty result, from a zero-sized raster or a failed compression, becomes an error here, so
    // callers of this function only ever receive PNG bytes.
    if (png.empty()) throw EngineError("Failed to convert canvas to PNG");
    return png;
}

}  // namespace vellora::engine
