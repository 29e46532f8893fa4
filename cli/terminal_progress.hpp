#pragma once

#include "vellora/engine/core/cancel.hpp"

namespace vellora::cli {

// "<label>: N%" on standard error while it is a terminal; no progress at all otherwise, so
// logs and pipes stay clean.
engine::Progress terminalProgress(const char* label);

}  // namespace vellora::cli
