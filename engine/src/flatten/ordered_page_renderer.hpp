#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <variant>
#include <vector>

#include "core/pdf_image.hpp"
#include "vellora/engine/core/pdf_proxy.hpp"

namespace vellora::engine {

// Turns pages 1..count into images on several threads, each rendering through
// its own rasteriser document, and hands the images over in page order. Only
// pages within a small window past the last one taken are started, so the
// finished pages that wait in memory are few whatever the page count.
class OrderedPageRenderer {
public:
    // Makes the image of one page; runs on the renderer's threads.
    using Work = std::function<FlateImage(PdfProxy& proxy, int pageNumber)>;

    // One thread per proxy, all starting at once.
    OrderedPageRenderer(std::vector<std::shared_ptr<PdfProxy>> proxies, int pageCount, Work work);
    OrderedPageRenderer(const OrderedPageRenderer&) = delete;
    OrderedPageRenderer& operator=(const OrderedPageRenderer&) = delete;
    // Pages not started yet are dropped; a page being drawn is finished first.
    ~OrderedPageRenderer();

    // Waits for the page's image, or rethrows the error that making it ended
    // with. Pages are taken once each, in order 1, 2, ...
    FlateImage take(int pageNumber);

private:
    void run(PdfProxy& proxy);

    const int pageCount_;
    const int window_;
    const Work work_;

    std::mutex mutex_;
    std::condition_variable changed_;
    int nextToStart_ = 1;
    int nextToTake_ = 1;
    bool stopping_ = false;
    std::map<int, std::variant<FlateImage, std::exception_ptr>> finished_;

    std::vector<std::shared_ptr<PdfProxy>> proxies_;
    std::vector<std::jthread> threads_;  // last: joined before the rest goes away
};

}  // namespace vellora::engine
