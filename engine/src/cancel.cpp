/*
 * Lets code that polls between steps end the work through throwCancelled once the token is
 * cancelled.
 */
#include "vellora/engine/cancel.hpp"

#include "vellora/engine/error.hpp"

namespace vellora::engine {

void CancelToken::throwIfCancelled() const {
    if (cancelled()) throwCancelled();
}

}  // namespace vellora::engine
