#pragma once

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "vellora/engine/core/cancel.hpp"
#include "vellora/engine/core/error.hpp"

namespace vellora::engine {

// The threads for `items` items of work: `wanted`, or one per core when it is 0, and at least
// one but no more than there are items.
inline unsigned workerThreads(unsigned wanted, int items) {
    const unsigned threads = wanted > 0 ? wanted : std::max(1u, std::thread::hardware_concurrency());
    return std::clamp<unsigned>(threads, 1, static_cast<unsigned>(std::max(1, items)));
}

// Runs items 0..count-1 on several threads and hands their results over strictly in order.
// Only items within `window` of the next one to be taken are started, so the results waiting
// in memory are few whatever the count.
template <typename Result>
class OrderedWork {
public:
    // Makes one item's result on worker thread `worker` (0-based). `stop` is cancelled when the
    // work is dropped before the item was taken.
    using Work = std::function<Result(unsigned worker, int item, const CancelToken& stop)>;

    OrderedWork(unsigned threads, int count, int window, Work work)
        : count_(count), window_(window < 1 ? 1 : window), work_(std::move(work)) {
        for (unsigned worker = 0; worker < threads; ++worker) threads_.emplace_back([this, worker] { run(worker); });
    }
    OrderedWork(const OrderedWork&) = delete;
    OrderedWork& operator=(const OrderedWork&) = delete;

    // Items not started are dropped; those in progress are told to stop and awaited.
    ~OrderedWork() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        stop_.cancel();
        changed_.notify_all();
        threads_.clear();
    }

    // Waits for the item's result, or rethrows the error it ended with. Items are taken once
    // each, in order 0, 1, ...
    Result take(int item) {
        std::unique_lock lock(mutex_);
        if (item != nextToTake_) throw EngineError("Item " + std::to_string(item) + " was asked for out of order");
        changed_.wait(lock, [&] { return finished_.count(item) > 0; });
        auto node = finished_.extract(item);
        ++nextToTake_;
        lock.unlock();
        changed_.notify_all();
        if (auto* error = std::get_if<std::exception_ptr>(&node.mapped())) std::rethrow_exception(*error);
        return std::move(std::get<Result>(node.mapped()));
    }

private:
    void run(unsigned worker) {
        for (;;) {
            int item = 0;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return stopping_ || nextToStart_ >= count_ || nextToStart_ < nextToTake_ + window_; });
                if (stopping_ || nextToStart_ >= count_) return;
                item = nextToStart_++;
            }
            std::variant<Result, std::exception_ptr> result;
            try {
                result = work_(worker, item, stop_);
            } catch (...) {
                result = std::current_exception();
            }
            {
                std::lock_guard lock(mutex_);
                finished_.emplace(item, std::move(result));
            }
            changed_.notify_all();
        }
    }

    const int count_;
    const int window_;
    const Work work_;
    CancelToken stop_;

    std::mutex mutex_;
    std::condition_variable changed_;
    int nextToStart_ = 0;
    int nextToTake_ = 0;
    bool stopping_ = false;
    std::map<int, std::variant<Result, std::exception_ptr>> finished_;

    std::vector<std::jthread> threads_;  // last: joined before the rest goes away
};

}  // namespace vellora::engine
