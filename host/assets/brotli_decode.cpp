#include <brotli/decode.h>

#include <stdexcept>
#include <string>

#include "assets/asset_table.hpp"

namespace vellora::assets {

std::vector<std::uint8_t> decompress(const EmbeddedFile& file) {
  // One spare byte: the decoder wants a real buffer even for an empty file.
  std::vector<std::uint8_t> bytes(file.originalSize + 1);
  std::size_t decodedSize = bytes.size();
  const BrotliDecoderResult result =
      BrotliDecoderDecompress(file.compressed.size(), file.compressed.data(), &decodedSize, bytes.data());
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decodedSize != file.originalSize) {
    throw std::runtime_error("Corrupt embedded file: " + std::string(file.path));
  }
  bytes.resize(decodedSize);
  return bytes;
}

}  // namespace vellora::assets
