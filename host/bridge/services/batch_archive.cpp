/*
 * Runs the batch straight into writeFileAtomically's writer. When nothing was archived, a private
 * exception thrown from inside the producer aborts the write, so the temporary file is removed and
 * the target stays as it was.
 */
#include "bridge/services/batch_archive.hpp"

#include "bridge/services/file_io.hpp"

namespace vellora::bridge {

namespace {

// Thrown inside the write to discard the temporary file.
struct NothingArchived {};

}  // namespace

engine::BatchOutcome writeBatchArchive(const WriteTarget& target, const engine::BatchRequest& request,
                                       const std::vector<engine::BatchInput>& inputs,
                                       const engine::BatchOptions& options) {
    engine::BatchOutcome outcome;
    try {
        writeFileAtomically(target, [&](const ByteWriter& write) {
            outcome = engine::runBatch(
                request, inputs, [&write](const std::uint8_t* data, std::size_t size) { write({data, size}); },
                options);
            // outcome is assigned before the throw, so the caught path still returns the batch's
            // counts.
            if (outcome.archivedFiles == 0 && !options.leadingEntry) throw NothingArchived{};
        });
    } catch (const NothingArchived&) {
    }
    return outcome;
}

}  // namespace vellora::bridge
