#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

namespace vellora::engine::effects_detail {

// Runs body(begin, end) over [0, count) in contiguous bands, one per core,
// when there is enough work (count x costPerItem) to pay for the threads.
// An exception from any band is rethrown after all bands have ended.
template <typename Body>
void forEachBand(int count, std::size_t costPerItem, const Body& body) {
    constexpr std::size_t kMinCostPerThread = std::size_t{1} << 18;
    const std::size_t total = static_cast<std::size_t>(std::max(count, 0)) * costPerItem;
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const int bands = static_cast<int>(std::min<std::size_t>(
        {static_cast<std::size_t>(cores), static_cast<std::size_t>(std::max(count, 1)),
         std::max<std::size_t>(1, total / kMinCostPerThread)}));
    if (bands <= 1) {
        if (count > 0) body(0, count);
        return;
    }
    std::vector<std::exception_ptr> errors(bands);
    auto runBand = [&](int band) {
        const int begin = static_cast<int>(static_cast<long long>(count) * band / bands);
        const int end = static_cast<int>(static_cast<long long>(count) * (band + 1) / bands);
        try {
            body(begin, end);
        } catch (...) {
            errors[band] = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> helpers;
        helpers.reserve(bands - 1);
        for (int band = 1; band < bands; ++band) helpers.emplace_back(runBand, band);
        runBand(0);
    }
    for (auto& error : errors) {
        if (error) std::rethrow_exception(error);
    }
}

}  // namespace vellora::engine::effects_detail
