/*
 * Runs one request over many input files and streams the results into a single ZIP archive, one
 * entry per input under the input's name. Worker threads read, optionally decrypt and process
 * files ahead of time through OrderedWork. The main loop takes each result in input order and adds
 * it to the StreamZipper. BatchReporter publishes a BatchState before each file and once at the
 * end. The batch stops at the first failure or cancellation, but the archive is still finished
 * with the entries already added.
 */
#include "vellora/engine/batch/batch_processor.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <thread>

#include "core/ordered_work.hpp"
#include "vellora/engine/archive/stream_zipper.hpp"
#include "vellora/engine/core/decryption.hpp"
#include "vellora/engine/core/error.hpp"

namespace vellora::engine {

namespace {

constexpr const char* kProcessingCancelled = "Processing cancelled";

using Bytes = std::vector<std::uint8_t>;

// Reads the whole file into memory; a failed open or a bad stream read reports errno's text
// together with the input's display name.
Bytes readInput(const BatchInput& input) {
    std::ifstream file(input.path, std::ios::binary);
    if (file) {
        Bytes bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        if (!file.bad()) return bytes;
    }
    throw EngineError("Failed to read " + input.name + ": " + std::strerror(errno));
}

// Uses parallelFiles, or the core count (at least 1) when it is 0, capped at the number of files.
// For example, 8 cores and 3 files give 3 workers.
unsigned workerCount(const BatchOptions& options, std::size_t files) {
    const unsigned wanted = options.parallelFiles > 0 ? options.parallelFiles
                                                      : std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::min<std::size_t>(wanted, files));
}

std::string messageOf(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "Unknown error";
    }
}

// The state machine of one batch as the dialog sees it.
class BatchReporter {
public:
    BatchReporter(const std::vector<BatchInput>& inputs, const BatchOptions& options)
        : inputs_(inputs), onState_(options.onState) {
        state_.totalFiles = static_cast<int>(inputs.size());
    }

    // Progress counts the files finished before this one: starting index 1 of 4 reports 25.
    void startFile(std::size_t index) {
        state_.status = BatchStatus::Processing;
        state_.currentFileIndex = static_cast<int>(index);
        state_.currentFileName = inputs_[index].name;
        state_.progress = static_cast<int>(std::lround(100.0 * index / inputs_.size()));
        publish();
    }

    // Only Completed resets the file fields; Cancelled and Error keep the last file's index and
    // name, so the dialog can show where the batch stopped.
    void end(BatchStatus status, std::optional<std::string> error = std::nullopt) {
        state_.status = status;
        state_.error = std::move(error);
        if (status == BatchStatus::Completed) {
            state_.progress = 100;
            state_.currentFileIndex = state_.totalFiles;
            state_.currentFileName.reset();
        }
        publish();
    }

    const BatchState& state() const { return state_; }

private:
    void publish() const {
        if (onState_) onState_(state_);
    }

    // This is held by reference, so the reporter must not outlive the inputs vector.
    const std::vector<BatchInput>& inputs_;
    std::function<void(const BatchState&)> onState_;
    BatchState state_;
};

}  // namespace

// The final return covers values outside the enumeration.
const char* batchStatusName(BatchStatus status) {
    switch (status) {
        case BatchStatus::Idle: return "idle";
        case BatchStatus::Processing: return "processing";
        case BatchStatus::Completed: return "completed";
        case BatchStatus::Cancelled: return "cancelled";
        case BatchStatus::Error: return "error";
    }
    return "error";
}

BatchOutcome runBatch(const BatchRequest& request, const std::vector<BatchInput>& inputs, const ByteSink& sink,
                      const BatchOptions& options) {
    const RequestHandler handle = handlerFor(request);
    BatchReporter reporter(inputs, options);
    // With nothing to write, the sink is never touched, and the batch reports Idle with 0 files.
    if (inputs.empty() && !options.leadingEntry) return {reporter.state(), 0};

    StreamZipper zipper(sink);
    // The leading entry comes first in the archive and is not counted among the results.
    if (options.leadingEntry) zipper.addFile(options.leadingEntry->first, options.leadingEntry->second);
    {
        // Files are made ahead on the other cores, at most one input and one result per worker;
        // the archive and the states still follow the chosen order one file at a time.
        const unsigned workers = workerCount(options, inputs.size());
        OrderedWork<Bytes> results(workers, static_cast<int>(inputs.size()), static_cast<int>(workers),
                                   [&](unsigned, int index, const CancelToken& stop) {
                                       // This runs on a worker thread, and the handler receives
                                       // the worker's stop token rather than the batch's cancel
                                       // token.
                                       Bytes input = readInput(inputs[index]);
                                       if (!options.password.empty()) input = decryptPdf(std::move(input), options.password);
                                       return handle(input, request, stop);
                                   });
        for (std::size_t index = 0; index < inputs.size(); ++index) {
            // Cancellation is checked before each file, so a file already added is kept.
            if (options.cancel.cancelled()) {
                reporter.end(BatchStatus::Cancelled, kProcessingCancelled);
                break;
            }
            reporter.startFile(index);
            try {
                // Results are taken in input order, even when a later file finished first.
                const Bytes result = results.take(static_cast<int>(index));
                zipper.addFile(inputs[index].name, result);
            } catch (...) {
                // A failure that comes with a requested cancellation counts as the cancellation.
                const auto status = options.cancel.cancelled() ? BatchStatus::Cancelled : BatchStatus::Error;
                reporter.end(status, messageOf(std::current_exception()));
                break;
            }
        }
        // Idle: no file came after the leading entry.
        const auto status = reporter.state().status;
        if (status == BatchStatus::Processing || status == BatchStatus::Idle) reporter.end(BatchStatus::Completed);
    }  // files still being made ahead are stopped and dropped here
    // This runs only after the workers are gone, and it also runs after an error or cancellation,
    // so the sink receives a complete archive of the files added so far.
    zipper.finish();
    return {reporter.state(), zipper.entryCount() - (options.leadingEntry ? 1 : 0)};
}

}  // namespace vellora::engine
