#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace vellora::engine {

// Receives an output piece by piece, in order (a file being written, a buffer growing).
using ByteSink = std::function<void(const std::uint8_t* data, std::size_t size)>;

// A sink that appends to `bytes`, for callers that want the whole output in memory.
inline ByteSink appendTo(std::vector<std::uint8_t>& bytes) {
    return [&bytes](const std::uint8_t* data, std::size_t size) { bytes.insert(bytes.end(), data, data + size); };
}

}  // namespace vellora::engine
