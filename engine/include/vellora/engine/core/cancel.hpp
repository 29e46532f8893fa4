#pragma once

#include <atomic>
#include <functional>
#include <memory>

namespace vellora::engine {

// A cancellation flag shared by all copies of the token: the requester keeps
// one copy and cancels it, the operation checks its own copy between steps.
class CancelToken {
public:
    CancelToken() : flag_(std::make_shared<std::atomic<bool>>(false)) {}

    void cancel() noexcept { flag_->store(true, std::memory_order_relaxed); }
    bool cancelled() const noexcept { return flag_->load(std::memory_order_relaxed); }

    // Ends the operation with the cancellation error when the flag is set.
    void throwIfCancelled() const;

private:
    std::shared_ptr<std::atomic<bool>> flag_;
};

// Progress of a long operation, 0 to 100.
using Progress = std::function<void(int percent)>;

}  // namespace vellora::engine
