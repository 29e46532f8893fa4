/*
 * Turns a cancelled token into the engine's cancellation error.
 */
#include "vellora/engine/core/cancel.hpp"

#include "vellora/engine/core/error.hpp"

namespace vellora::engine {

void CancelToken::throwIfCancelled() const {
    if (cancelled()) throwCancelled();
}

}  // namespace vellora::engine
