/*
 * Each worker thread claims the next unstarted page under the mutex, renders it through its own
 * proxy with the lock released, and files the image or the caught exception in finished_, while
 * take hands them out strictly in page order. The window of twice the proxy count keeps starts at
 * most that far ahead of nextToTake_. Workers and take wait on the one condition variable, and
 * every change to the shared counters or map is announced on it.
 */
#include "ordered_page_renderer.hpp"

#include <string>

#include "vellora/engine/core/error.hpp"

namespace vellora::engine {

OrderedPageRenderer::OrderedPageRenderer(std::vector<std::shared_ptr<PdfProxy>> proxies, int pageCount, Work work)
    : pageCount_(pageCount),
      window_(2 * static_cast<int>(proxies.size())),
      work_(std::move(work)),
      proxies_(std::move(proxies)) {
    // Each lambda holds a reference into proxies_, which stays valid because threads_ is declared
    // last and so is joined before proxies_ is destroyed.
    for (auto& proxy : proxies_) threads_.emplace_back([this, &proxy] { run(*proxy); });
}

OrderedPageRenderer::~OrderedPageRenderer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    // Clearing the jthreads joins them; a worker inside work_ finishes that page before it sees
    // stopping_.
    threads_.clear();
}

void OrderedPageRenderer::run(PdfProxy& proxy) {
    for (;;) {
        int page = 0;
        {
            std::unique_lock lock(mutex_);
            // With two proxies window_ is 4: while nextToTake_ is 1, pages 1 to 4 may start and
            // page 5 waits until page 1 is taken.
            changed_.wait(lock, [&] { return stopping_ || nextToStart_ > pageCount_ || nextToStart_ < nextToTake_ + window_; });
            if (stopping_ || nextToStart_ > pageCount_) return;
            page = nextToStart_++;
        }
        std::variant<FlateImage, std::exception_ptr> result;
        try {
            result = work_(proxy, page);
        } catch (...) {
            // The error is kept, not thrown, so that it reaches the caller only when its page's
            // turn comes in take.
            result = std::current_exception();
        }
        {
            std::lock_guard lock(mutex_);
            finished_.emplace(page, std::move(result));
        }
        changed_.notify_all();
    }
}

FlateImage OrderedPageRenderer::take(int pageNumber) {
    std::unique_lock lock(mutex_);
    if (pageNumber != nextToTake_) {
        throw EngineError("Page " + std::to_string(pageNumber) + " was asked for out of order");
    }
    changed_.wait(lock, [&] { return finished_.count(pageNumber) > 0; });
    auto node = finished_.extract(pageNumber);
    ++nextToTake_;
    lock.unlock();
    // Taking a page moves the window, so workers blocked by it are woken here.
    changed_.notify_all();
    if (auto* error = std::get_if<std::exception_ptr>(&node.mapped())) std::rethrow_exception(*error);
    return std::move(std::get<FlateImage>(node.mapped()));
}

}  // namespace vellora::engine
