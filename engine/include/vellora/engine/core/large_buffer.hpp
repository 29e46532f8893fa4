#pragma once

#include <cstddef>
#include <memory>

namespace vellora::engine {

// Memory for pixel-sized buffers (several megabytes). Large blocks are placed
// on 2 MiB boundaries and offered to the kernel for huge pages: a page raster
// then costs a handful of page faults instead of one per 4 KiB, which is a
// large part of a render's time. Small blocks come from the ordinary heap.
void* allocateLargeBuffer(std::size_t bytes);
void freeLargeBuffer(void* block, std::size_t bytes) noexcept;

template <typename T>
struct LargeBufferAllocator {
    using value_type = T;

    LargeBufferAllocator() = default;
    template <typename U>
    LargeBufferAllocator(const LargeBufferAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) { return static_cast<T*>(allocateLargeBuffer(n * sizeof(T))); }
    void deallocate(T* block, std::size_t n) noexcept { freeLargeBuffer(block, n * sizeof(T)); }

    template <typename U>
    bool operator==(const LargeBufferAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace vellora::engine
