#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "vellora/engine/flatten/flatten.hpp"

// One batch split over several machines or jobs: each runs a shard of the file list into its
// own archive, and the archives are joined into the archive the whole batch would have made.
namespace vellora::engine {

// Shard `index` (1 to `count`) of a batch.
struct Shard {
    int index = 1;
    int count = 1;
};

// The archive entry that tells which shard an archive holds; it comes first in a shard's
// archive and never into the joined one.
inline constexpr const char* kShardRecordName = "vellora-shard.json";

// The positions (0-based, in the batch's order) of the files a shard takes: round robin, file k
// goes to shard (k mod count) + 1, so the shards stay even whatever the order of the list.
std::vector<std::size_t> shardFileIndices(std::size_t totalFiles, Shard shard);

// Names one batch: its configuration and its entry names in order. Parts of the same batch
// made on different machines, with the files in different folders, get the same identity.
std::string batchIdentity(const std::string& configuration, const std::vector<std::string>& entryNames);

// What a shard's archive records about itself.
struct ShardRecord {
    std::string batch;  // batchIdentity
    Shard shard;
    std::size_t totalFiles = 0;
    std::vector<std::size_t> indices;  // the batch positions of its entries, in order
};

std::vector<std::uint8_t> shardRecordBytes(const ShardRecord& record);

// Joins the shard archives `parts` (in any order) into one archive in the batch's order, the
// entries' names and bytes as they are in the parts. Fails, before anything reaches the sink,
// for a file that is not a shard archive, parts of different batches or shard counts, and a
// shard given twice or missing; a part that holds fewer entries than its record lists (its
// shard ended early) fails as soon as the merge reaches it. Returns the number of entries.
std::size_t mergeShardArchives(const std::vector<std::filesystem::path>& parts, const ByteSink& sink);

}  // namespace vellora::engine
