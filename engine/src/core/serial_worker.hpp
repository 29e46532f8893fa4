#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace vellora::engine {

// One thread that runs submitted tasks in order. The destructor lets the task
// in progress finish, hands every task still queued to `abandon` instead of
// running it, and joins the thread.
class SerialWorker {
public:
    struct Task {
        std::function<void()> run;
        std::function<void()> abandon;
    };

    SerialWorker();
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;
    ~SerialWorker();

    void submit(Task task);

private:
    void loop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> queue_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace vellora::engine
