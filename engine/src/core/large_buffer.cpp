#include "vellora/engine/core/large_buffer.hpp"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace vellora::engine {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Below this a huge page would mostly be wasted.
constexpr std::size_t kLargeBlock = std::size_t{1} << 20;

std::size_t roundUpToHugePage(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

}  // namespace

void* allocateLargeBuffer(std::size_t bytes) {
    if (bytes < kLargeBlock) return ::operator new(bytes);
    const std::size_t size = roundUpToHugePage(bytes);
    void* block = std::aligned_alloc(kHugePage, size);
    if (!block) throw std::bad_alloc();
    // Advice only: without huge pages the block works the same, only slower.
    ::madvise(block, size, MADV_HUGEPAGE);
    return block;
}

void freeLargeBuffer(void* block, std::size_t bytes) noexcept {
    if (bytes < kLargeBlock) {
        ::operator delete(block);
    } else {
        std::free(block);
    }
}

}  // namespace vellora::engine
