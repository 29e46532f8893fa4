#pragma once

#include <filesystem>
#include <vector>

#include "bridge/services/file_io.hpp"

#include "vellora/engine/batch/batch_processor.hpp"

namespace vellora::bridge {

// Runs the batch into a ZIP archive at `target`: written to a temporary file in that folder and
// renamed once the archive is finished, also when the batch ended early, so the files done so
// far are delivered. A batch that added no file leaves nothing there
// (unless the options give a leading entry). A write failure throws
// (std::system_error) and leaves the target as it was.
engine::BatchOutcome writeBatchArchive(const WriteTarget& target, const engine::BatchRequest& request,
                                       const std::vector<engine::BatchInput>& inputs,
                                       const engine::BatchOptions& options);

}  // namespace vellora::bridge
