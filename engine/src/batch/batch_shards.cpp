/*
 * Splits a batch into shards and joins shard archives back into one zip. shardFileIndices deals
 * batch positions to shards round-robin. shardRecordBytes writes the JSON record that each shard
 * archive holds as its first entry, and batchIdentity hashes the configuration and entry names
 * into the batch id. mergeShardArchives opens every part through ShardArchive, which reads and
 * checks that record, and orders the parts with openAllShards. It then maps each batch position to
 * its shard and streams the entries into one zip in position order. Entries are read one after
 * another, so each shard must store its files in ascending position order.
 */
#include "vellora/engine/batch/batch_shards.hpp"

#include <map>
#include <memory>
#include <optional>

#include <archive.h>
#include <archive_entry.h>
#include <nlohmann/json.hpp>
#include <qpdf/QPDFCryptoProvider.hh>

#include "vellora/engine/archive/stream_zipper.hpp"
#include "vellora/engine/core/error.hpp"

namespace vellora::engine {

namespace {

// Lets unique_ptr release the libarchive reader with archive_read_free.
struct ReaderDeleter {
    void operator()(archive* reader) const { archive_read_free(reader); }
};

// One shard archive read entry by entry, its record first.
class ShardArchive {
public:
    // Only zip is enabled, read in 64 KiB blocks. The record is read here, so every constructed
    // ShardArchive has a checked record and its reader sits just past it.
    explicit ShardArchive(std::filesystem::path path) : path_(std::move(path)), reader_(archive_read_new()) {
        if (!reader_) throw EngineError("Failed to read " + name() + ": out of memory");
        archive_read_support_format_zip(reader_.get());
        if (archive_read_open_filename(reader_.get(), path_.c_str(), 1 << 16) != ARCHIVE_OK)
            throw EngineError(name() + " is not a shard archive of a batch", reason());
        record_ = readRecord();
    }

    const ShardRecord& record() const { return record_; }
    std::string name() const { return path_.string(); }

    // The next file entry: its name and bytes.
    std::pair<std::string, std::vector<std::uint8_t>> next() {
        auto entry = nextEntry();
        // Running out of entries before every position this shard holds has been served means the
        // shard's run stopped early.
        if (!entry) {
            throw EngineError(name() + " is incomplete: its shard " + std::to_string(record_.shard.index) + "/" +
                              std::to_string(record_.shard.count) + " did not finish");
        }
        return *entry;
    }

private:
    std::string reason() const {
        const char* text = archive_error_string(reader_.get());
        return text ? text : "";
    }

    std::optional<std::pair<std::string, std::vector<std::uint8_t>>> nextEntry() {
        archive_entry* entry = nullptr;
        const int status = archive_read_next_header(reader_.get(), &entry);
        if (status == ARCHIVE_EOF) return std::nullopt;
        // Warnings are let through; only statuses below ARCHIVE_WARN, the failed and fatal ones,
        // throw.
        if (status < ARCHIVE_WARN) throw EngineError("Failed to read " + name(), reason());
        const char* entryName = archive_entry_pathname_utf8(entry);
        std::pair<std::string, std::vector<std::uint8_t>> result{entryName ? entryName : "", {}};
        // The entry's data is copied in 64 KiB chunks until archive_read_data returns 0.
        std::uint8_t buffer[1 << 16];
        for (;;) {
            const la_ssize_t size = archive_read_data(reader_.get(), buffer, sizeof buffer);
            if (size < 0) throw EngineError("Failed to read " + name(), reason());
            if (size == 0) break;
            result.second.insert(result.second.end(), buffer, buffer + size);
        }
        return result;
    }

    ShardRecord readRecord() {
        std::optional<std::pair<std::string, std::vector<std::uint8_t>>> first;
        try {
            // A read error here is dropped, so it gets the same "not a shard archive" message as a
            // wrong first entry.
            first = nextEntry();
        } catch (const EngineError&) {
        }
        if (!first || first->first != kShardRecordName)
            throw EngineError(name() + " is not a shard archive of a batch", reason());
        try {
            const auto json = nlohmann::json::parse(first->second);
            ShardRecord record{json.at("batch").get<std::string>(),
                               {json.at("shard").get<int>(), json.at("shards").get<int>()},
                               json.at("totalFiles").get<std::size_t>(),
                               json.at("indices").get<std::vector<std::size_t>>()};
            // Shard numbers are 1-based: index must lie in 1..count, so shard 3 of 2 or shard 0 is
            // rejected.
            if (record.shard.count < 1 || record.shard.index < 1 || record.shard.index > record.shard.count)
                throw EngineError("shard out of range");
            // Every listed position must be below totalFiles, which lets the merge use positions
            // directly as indexes into its holder vector.
            for (const auto index : record.indices)
                if (index >= record.totalFiles) throw EngineError("file position out of range");
            return record;
        } catch (const std::exception& error) {
            // Missing keys, wrong JSON types and the two range errors above all become one
            // message, with the cause as detail.
            throw EngineError(name() + " is not a shard archive of a batch", error.what());
        }
    }

    std::filesystem::path path_;
    std::unique_ptr<archive, ReaderDeleter> reader_;
    ShardRecord record_;
};

std::string shardName(const Shard& shard) {
    return std::to_string(shard.index) + "/" + std::to_string(shard.count);
}

// The parts ordered by shard, all of one batch, every shard once.
std::vector<std::unique_ptr<ShardArchive>> openAllShards(const std::vector<std::filesystem::path>& parts) {
    // Rejecting an empty list here means front() below always has an element.
    if (parts.empty()) throw EngineError("No shard archive to join");
    std::vector<std::unique_ptr<ShardArchive>> archives;
    for (const auto& part : parts) archives.push_back(std::make_unique<ShardArchive>(part));
    // Copied: the parts are moved into their slots below.
    const ShardRecord first = archives.front()->record();
    const std::string firstName = archives.front()->name();
    // One slot per shard number, sized from the first part's count. Every part is checked against
    // that count before its index - 1 is used.
    std::vector<std::unique_ptr<ShardArchive>> byShard(static_cast<std::size_t>(first.shard.count));
    for (auto& part : archives) {
        const ShardRecord& record = part->record();
        // All parts must carry the same batch id and the same total number of files.
        if (record.batch != first.batch || record.totalFiles != first.totalFiles)
            throw EngineError(part->name() + " comes from another batch than " + firstName);
        if (record.shard.count != first.shard.count) {
            throw EngineError(part->name() + " is shard " + shardName(record.shard) + ", not one of " +
                              std::to_string(first.shard.count) + " like " + firstName);
        }
        auto& slot = byShard[static_cast<std::size_t>(record.shard.index - 1)];
        if (slot) throw EngineError("Shard " + shardName(record.shard) + " is given twice: " + slot->name() + " and " + part->name());
        slot = std::move(part);
    }
    // Any slot still empty after placing every part is a shard that was not given.
    for (std::size_t index = 0; index < byShard.size(); ++index) {
        if (!byShard[index])
            throw EngineError("Shard " + shardName({static_cast<int>(index + 1), first.shard.count}) + " is missing");
    }
    return byShard;
}

}  // namespace

// Round-robin with a 1-based shard index. For 10 files, shard 2 of 3 gets positions 1, 4, 7.
std::vector<std::size_t> shardFileIndices(std::size_t totalFiles, Shard shard) {
    std::vector<std::size_t> indices;
    for (std::size_t index = static_cast<std::size_t>(shard.index - 1); index < totalFiles;
         index += static_cast<std::size_t>(shard.count))
        indices.push_back(index);
    return indices;
}

std::string batchIdentity(const std::string& configuration, const std::vector<std::string>& entryNames) {
    // SHA-256 through qpdf's crypto provider; the same configuration text and the same names in
    // the same order give the same id.
    auto sha = QPDFCryptoProvider::getImpl();
    sha->SHA2_init(256);
    // Each piece ends with a NUL, which neither a name nor JSON text holds, so the pieces cannot
    // run into one another.
    const auto add = [&sha](const std::string& piece) {
        sha->SHA2_update(reinterpret_cast<const unsigned char*>(piece.c_str()), piece.size() + 1);
    };
    add(configuration);
    for (const auto& name : entryNames) add(name);
    sha->SHA2_finalize();
    // Lowercase hex, two characters per byte, giving 64 characters. A byte 0xA7 becomes "a7".
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char byte : sha->SHA2_digest()) {
        hex += kHex[byte >> 4];
        hex += kHex[byte & 15];
    }
    return hex;
}

std::vector<std::uint8_t> shardRecordBytes(const ShardRecord& record) {
    // The keys are the ones readRecord reads back.
    const std::string text = nlohmann::json{{"batch", record.batch},
                                            {"shard", record.shard.index},
                                            {"shards", record.shard.count},
                                            {"totalFiles", record.totalFiles},
                                            {"indices", record.indices}}
                                 .dump();
    return {text.begin(), text.end()};
}

std::size_t mergeShardArchives(const std::vector<std::filesystem::path>& parts, const ByteSink& sink) {
    // openAllShards has already checked that every part shares one batch and one totalFiles, so
    // the front record speaks for all.
    auto shards = openAllShards(parts);
    // Which shard holds each batch position; every position once, as the records list them.
    const std::size_t totalFiles = shards.front()->record().totalFiles;
    std::vector<ShardArchive*> holder(totalFiles, nullptr);
    for (auto& shard : shards) {
        for (const auto index : shard->record().indices) {
            // A position claimed by two shards fails here; positions claimed by none fail just
            // below.
            if (holder[index]) throw EngineError(shard->name() + " repeats a file of " + holder[index]->name());
            holder[index] = shard.get();
        }
    }
    for (auto* shard : holder)
        if (!shard) throw EngineError("The shard archives do not hold every file of their batch");

    StreamZipper zipper(sink);
    // Positions are visited in ascending order, and each visit takes the holding shard's next
    // entry. The output keeps batch order, and each shard's entries must follow its positions in
    // that order.
    for (auto* shard : holder) {
        const auto [name, bytes] = shard->next();
        zipper.addFile(name, bytes);
    }
    zipper.finish();
    // Number of entries written, which equals totalFiles when the merge completes.
    return zipper.entryCount();
}

}  // namespace vellora::engine
