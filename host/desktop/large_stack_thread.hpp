#pragma once

#include <cstddef>
#include <functional>

namespace vellora::desktop {

// Runs `work` on a new thread with the given stack size and waits for it. Returns false when
// such a thread cannot be created (nothing ran). Exceptions of `work` are rethrown here.
bool runOnThreadWithStack(std::size_t stackBytes, const std::function<void()>& work);

}  // namespace vellora::desktop
