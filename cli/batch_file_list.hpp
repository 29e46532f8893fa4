#pragma once

#include <string>
#include <vector>

#include "vellora/engine/batch/batch_shards.hpp"

// Where the batch command finds its files and which of them a shard takes.
namespace vellora::cli {

// The files a manifest lists, in its order: a JSON array of paths, or one path a line with blank
// lines and lines starting with '#' left out. Relative paths are relative to the manifest's
// folder, so a manifest moves with its files. An unreadable or malformed manifest, or one that
// lists nothing, is a UsageError.
std::vector<std::string> readManifest(const std::string& manifestPath);

// "I/N" with 1 <= I <= N, as --shard takes it; anything else is a UsageError.
engine::Shard parseShard(const std::string& text);

}  // namespace vellora::cli
