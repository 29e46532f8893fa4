/*
 * Runs submitted tasks one at a time on its own thread, taking them from a mutex-guarded queue
 * that submit fills and the wake condition signals.
 */
#include "core/serial_worker.hpp"

#include <utility>

namespace vellora::engine {

SerialWorker::SerialWorker() : thread_([this] { loop(); }) {}

SerialWorker::~SerialWorker() {
    std::deque<Task> abandoned;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        abandoned.swap(queue_);
    }
    wake_.notify_one();
    thread_.join();
    // Abandoned only after the join, with no lock held and no task left running.
    for (auto& task : abandoned) task.abandon();
}

void SerialWorker::submit(Task task) {
    std::unique_lock lock(mutex_);
    if (stopping_) {
        lock.unlock();
        task.abandon();
        return;
    }
    queue_.push_back(std::move(task));
    lock.unlock();
    wake_.notify_one();
}

void SerialWorker::loop() {
    for (;;) {
        Task task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // The destructor has emptied the queue by now.
            if (stopping_) return;
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        task.run();
    }
}

}  // namespace vellora::engine
