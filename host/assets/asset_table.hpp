#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace vellora::assets {

// One interface file as stored in the program: Brotli-compressed, addressed by its absolute
// path ("/index.html", "/assets/index-1a2b.js").
struct EmbeddedFile {
  std::string_view path;
  std::span<const std::uint8_t> compressed;
  std::size_t originalSize = 0;
};

// Lookup of embedded files by absolute path. The entries must be sorted by path.
class AssetTable {
 public:
  explicit AssetTable(std::span<const EmbeddedFile> files);

  const EmbeddedFile* find(std::string_view absolutePath) const;
  std::span<const EmbeddedFile> files() const { return files_; }

 private:
  std::span<const EmbeddedFile> files_;
};

// The interface built with the program.
const AssetTable& embeddedInterface();

// The file's original bytes; throws std::runtime_error when the stored data is corrupt.
std::vector<std::uint8_t> decompress(const EmbeddedFile& file);

}  // namespace vellora::assets
