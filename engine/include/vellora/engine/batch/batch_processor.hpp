#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vellora/engine/batch/batch_requests.hpp"
#include "vellora/engine/core/cancel.hpp"
#include "vellora/engine/flatten/flatten.hpp"

// Batch processing: one request applied to many files, the results streamed into one ZIP
// archive in the order the files were chosen.
namespace vellora::engine {

inline constexpr const char* kBatchArchiveName = "batch_processed.zip";

enum class BatchStatus { Idle, Processing, Completed, Cancelled, Error };

// "idle", "processing", "completed", "cancelled", "error".
const char* batchStatusName(BatchStatus status);

// Where a batch is, as the batch dialog shows it.
struct BatchState {
    BatchStatus status = BatchStatus::Idle;
    int progress = 0;  // 0-100
    int currentFileIndex = 0;
    int totalFiles = 0;
    std::optional<std::string> currentFileName;
    std::optional<std::string> error;
};

struct BatchInput {
    std::filesystem::path path;  // read when its turn comes
    std::string name;            // the archive entry's name (trimmed there)
};

struct BatchOptions {
    // Cancelling ends the batch after the file being processed: that file is still added.
    CancelToken cancel{};
    // Called with every new state, on the calling thread.
    std::function<void(const BatchState&)> onState{};
    // Files processed at once; 0: one per core. The archive and the states are the same for any
    // number: files are taken and added strictly in order, and at most this many inputs and
    // results are held at a time.
    unsigned parallelFiles = 0;
    // The open password of protected inputs, each decrypted in memory as it is read (decryptPdf);
    // empty: none is given, and a protected input fails as loading does.
    std::string password{};
    // An entry added before the files (a shard's record); the archive is written also when no
    // file follows it. Not counted in archivedFiles.
    std::optional<std::pair<std::string, std::vector<std::uint8_t>>> leadingEntry{};
};

struct BatchOutcome {
    BatchState state;          // completed, cancelled or error
    std::size_t archivedFiles = 0;
};

// Runs the batch: for each input in turn the state shows its index, name and the progress
// round(i / n * 100); the file is read, handled by the request's handler and its result added
// to the archive under the input's name. The first failure (a file that cannot be read or
// processed, a repeated name: "File already exists") ends the batch in the error state with that
// message; cancellation ends it as cancelled with "Processing cancelled". Either way the archive
// is finished, so the files added so far are complete in it. Requests the handler table refuses
// fail (see handlerFor) before anything reaches the sink. An empty list does nothing.
BatchOutcome runBatch(const BatchRequest& request, const std::vector<BatchInput>& inputs, const ByteSink& sink,
                      const BatchOptions& options = {});

}  // namespace vellora::engine
