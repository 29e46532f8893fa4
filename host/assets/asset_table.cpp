/*
 * Looks up embedded files by exact path with a binary search, so the span given to the constructor
 * must already be sorted by path.
 */
#include "assets/asset_table.hpp"

#include <algorithm>

namespace vellora::assets {

// Keeps only a view; the entries must outlive the table.
AssetTable::AssetTable(std::span<const EmbeddedFile> files) : files_(files) {}

const EmbeddedFile* AssetTable::find(std::string_view absolutePath) const {
  auto it = std::lower_bound(files_.begin(), files_.end(), absolutePath,
                             [](const EmbeddedFile& file, std::string_view path) { return file.path < path; });
  if (it == files_.end() || it->path != absolutePath) return nullptr;
  return &*it;
}

}  // namespace vellora::assets
