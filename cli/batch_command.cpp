/*
 * Runs the batch command in one of two modes. One mode merges shard archives into one ZIP; the
 * other applies a configuration to a list of files and streams the results into an archive. In
 * batch mode the configuration is validated before any file is touched, and a shard narrows the
 * list to its own files and puts a shard record first in its archive. While the archive is
 * written, SIGINT is tied to the batch's cancel token and progress is redrawn on a terminal. The
 * outcome is printed as one JSON summary, and the exit status is 0 only for a completed batch.
 */
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <iostream>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "arguments.hpp"
#include "batch_file_list.hpp"
#include "commands.hpp"
#include "document_password.hpp"
#include "document_output.hpp"
#include "page_processing_arguments.hpp"
#include "bridge/services/batch_archive.hpp"
#include "vellora/engine/batch/batch_processor.hpp"
#include "vellora/engine/batch/batch_shards.hpp"
#include "vellora/engine/batch/config_appliers.hpp"
#include "vellora/engine/core/error.hpp"

namespace vellora::cli {

namespace {

constexpr const char* kUsageBeforeTools = R"(Usage: vellora-cli batch --config CONFIG.json -o OUT.zip [--shard I/N] FILE...
       vellora-cli batch --config CONFIG.json -o OUT.zip [--shard I/N] --manifest LIST
       vellora-cli batch --merge-archives OUT.zip PART.zip...

Applies a tool's processing configuration to every FILE, in the order given,
and collects the results in one ZIP archive, each under its file's name.
Areas are rendered at 2 x 72 dots per inch; results carry the author and
producer "Vellora Batch Processor". Tools (as 'vellora-cli apply' applies
them): )";

constexpr const char* kUsageAfterTools = R"(.

  --config CONFIG     the configuration, a JSON record with "tool"
  -o, --output OUT    the ZIP archive to write
  --manifest LIST     read the files from LIST instead of the command line:
                      one path a line (blank lines and lines starting with
                      '#' left out) or a JSON array of paths; relative paths
                      are relative to LIST's folder
  --shard I/N         process only shard I of N (1 <= I <= N): the files at
                      positions I, I+N, I+2N, ... of the list. Its archive
                      holds them under the names the whole batch gives them,
                      after a record "vellora-shard.json" of the shard
  --merge-archives OUT
                      join the archives of all N shards of one batch (in any
                      order) into OUT, as the batch run on one machine would
                      have written it: same entries, names, order and bytes.
                      Parts of another batch or shard count, a shard given
                      twice or missing, and a shard that did not finish are
                      refused

Areas and signatures on pages a FILE lacks are skipped in that FILE; a FILE
that has none of the configuration's areas fails as unchanged.

The first file that fails ends the batch: the archive then holds the files
before it, and the failing file and its message go to standard error
(exit status 1). Ctrl-C ends the batch after the file being processed, with
the files done so far in the archive. Prints a JSON summary on standard output.
A shard refuses a list with two files of the same name before it starts, as
the other shards would not see the clash.
)";

// Ctrl-C asks the batch to stop after the current file; the signal handler only sets the flag.
engine::CancelToken* interruptToken = nullptr;

// Only flags cancellation, so the batch stops between files; interruptToken is null outside an
// InterruptsCancel lifetime.
extern "C" void onInterrupt(int) {
    if (interruptToken) interruptToken->cancel();
}

// Scoped handler: SIGINT cancels the token only while this object lives, and the previous handler
// comes back on destruction, even when the batch throws.
class InterruptsCancel {
public:
    explicit InterruptsCancel(engine::CancelToken& token) {
        interruptToken = &token;
        previous_ = std::signal(SIGINT, onInterrupt);
    }
    ~InterruptsCancel() {
        std::signal(SIGINT, previous_);
        interruptToken = nullptr;
    }

private:
    void (*previous_)(int);
};

// "Processing 2 of 5: report.pdf", rewritten in place while a terminal shows it.
void showProgress(const engine::BatchState& state) {
    // Only a file in progress is shown; other states leave the line alone.
    if (state.status != engine::BatchStatus::Processing || !state.currentFileName) return;
    // "\r" returns to the line start and "\033[K" erases to its end, so each update overwrites the
    // last one. The zero-based index is shown from 1, as in "2 of 5".
    std::cerr << "\r\033[KProcessing " << state.currentFileIndex + 1 << " of " << state.totalFiles << ": "
              << *state.currentFileName << std::flush;
}

}  // namespace

namespace {

int mergeArchives(const Arguments& arguments) {
    // In merge mode the option's value is the output, and the positionals are the parts.
    const std::filesystem::path output = *arguments.value("--merge-archives");
    const auto& parts = arguments.positional();
    if (parts.empty()) throw UsageError("expected the PART.zip archives to join");
    // Checked before anything is written.
    refuseOverwritingInputs(output, parts);
    const std::vector<std::filesystem::path> partPaths(parts.begin(), parts.end());
    std::size_t entries = 0;
    // `entries` is set inside the writer callback, so it holds the count only after the write has
    // run.
    bridge::writeFileAtomically(bridge::writeTargetOf(output), [&](const bridge::ByteWriter& write) {
        entries = engine::mergeShardArchives(partPaths, sinkTo(write));
    });
    std::cout << nlohmann::json{{"status", "completed"},
                                {"archive", output.string()},
                                {"archivedFiles", entries},
                                {"parts", parts.size()}}
                     .dump()
              << "\n";
    return 0;
}

// The entry names of the whole list, refused when two are the same or one is the shard
// record's: a shard sees only its own files, so the clash is caught before any starts.
std::vector<std::string> uniqueEntryNames(const std::vector<std::string>& files) {
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const auto& file : files) {
        std::string name = std::filesystem::path(file).filename().string();
        if (name == engine::kShardRecordName)
            throw engine::EngineError(file + ": the name " + name + " is kept for a shard's record");
        if (!seen.insert(name).second) throw engine::EngineError(file + ": File already exists");
        names.push_back(std::move(name));
    }
    return names;
}

}  // namespace

int runBatch(const CommandArgs& args) {
    const Arguments arguments(
        args, withPasswordOptions({"--config", "-o", "--output", "--shard", "--manifest", "--merge-archives"}),
        {"--help", "-h"});
    // Help is answered before any other check, so it needs no other option.
    if (arguments.flag("--help") || arguments.flag("-h")) {
        // The tools are those the configurations are applied by, listed from the same table.
        std::cout << kUsageBeforeTools << engine::applicableToolNames() << kUsageAfterTools << kPasswordUsage;
        return 0;
    }
    // Merge mode accepts no batch options; any of them is a usage error.
    if (arguments.value("--merge-archives")) {
        for (const char* other : {"--config", "-o", "--output", "--shard", "--manifest"})
            if (arguments.value(other)) throw UsageError(std::string("--merge-archives takes no ") + other);
        return mergeArchives(arguments);
    }
    const auto manifest = arguments.value("--manifest");
    if (manifest && !arguments.positional().empty()) throw UsageError("give FILE... or --manifest LIST, not both");
    // Manifest paths come back already resolved against the manifest's folder.
    const std::vector<std::string> batchFiles = manifest ? readManifest(*manifest) : arguments.positional();
    if (batchFiles.empty()) throw UsageError("expected at least one FILE");
    const auto shardText = arguments.value("--shard");
    // The shard text is parsed before the configuration is read, so a bad --shard fails without
    // touching files.
    const auto shard = shardText ? std::optional(parseShard(*shardText)) : std::nullopt;
    const auto configPath = arguments.value("--config");
    if (!configPath) throw UsageError("--config CONFIG.json is required");
    const std::filesystem::path output = outputArgument(arguments, "OUT.zip");
    std::vector<std::string> inputsToKeep = batchFiles;
    // The manifest itself is also kept from being overwritten by the output.
    if (manifest) inputsToKeep.push_back(*manifest);
    refuseOverwritingInputs(output, inputsToKeep);

    engine::BatchRequest request;
    try {
        request.config = readProcessingConfig(*configPath);
        // The handler is looked up only to validate the configuration and is then discarded; any
        // failure becomes a UsageError before a file is processed.
        engine::handlerFor(request);
    } catch (const std::exception& error) {
        throw UsageError(std::string("unusable configuration ") + *configPath + ": " + error.what());
    }

    engine::BatchOptions options;
    std::vector<std::string> files = batchFiles;
    if (shard) {
        // Name clashes are checked over the whole list, not just this shard's files.
        const auto names = uniqueEntryNames(batchFiles);
        // The record ties the shard to its batch through the configuration and every entry name,
        // which lets merging refuse parts from another batch.
        engine::ShardRecord record{engine::batchIdentity(request.config.dump(), names), *shard, batchFiles.size(),
                                   engine::shardFileIndices(batchFiles.size(), *shard)};
        files.clear();
        // By the usage text, shard 2/2 of five files takes positions 2 and 4, which are indices 1
        // and 3 here.
        for (const auto index : record.indices) files.push_back(batchFiles[index]);
        // The record goes into the archive before any result.
        options.leadingEntry = {engine::kShardRecordName, engine::shardRecordBytes(record)};
    }
    std::vector<engine::BatchInput> inputs;
    // Each file's archive entry is its file name.
    for (const auto& file : files) inputs.push_back({file, std::filesystem::path(file).filename().string()});

    options.password = documentPassword(arguments).value_or("");
    // Progress is shown only when standard error is a terminal, so redirected logs get no escape
    // codes.
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    if (terminal) options.onState = showProgress;
    // Installed last, after the options are complete; it stays active until runBatch returns.
    InterruptsCancel interrupts(options.cancel);

    const auto outcome = bridge::writeBatchArchive(bridge::writeTargetOf(output), request, inputs, options);
    // Clears the progress line before the summary and any error.
    if (terminal) std::cerr << "\r\033[K";

    const auto& state = outcome.state;
    nlohmann::json summary = {{"status", engine::batchStatusName(state.status)},
                              {"archivedFiles", outcome.archivedFiles},
                              {"totalFiles", state.totalFiles}};
    if (shard) {
        summary["shard"] = *shardText;
        summary["batchFiles"] = batchFiles.size();
    }
    // A shard's archive always exists because it holds the record, so its path is reported even
    // with no files archived.
    if (outcome.archivedFiles > 0 || shard) summary["archive"] = output.string();
    if (state.status == engine::BatchStatus::Completed) {
        std::cout << summary.dump() << "\n";
        return 0;
    }
    // Any status other than Completed, including one ended by Ctrl-C, reaches here and exits with
    // 1.
    summary["error"] = state.error.value_or("Unknown error");
    // currentFileIndex indexes `files`, the list actually run, which for a shard is its own
    // subset, not batchFiles.
    if (state.status == engine::BatchStatus::Error) summary["failedFile"] = files[state.currentFileIndex];
    std::cout << summary.dump() << "\n";
    if (state.status == engine::BatchStatus::Error) std::cerr << files[state.currentFileIndex] << ": ";
    std::cerr << summary["error"].get<std::string>() << "\n";
    return 1;
}

}  // namespace vellora::cli
