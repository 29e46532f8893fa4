#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "vellora/engine/core/document.hpp"
#include "vellora/engine/core/error.hpp"

// What the fuzz targets share. Bad input must end in an EngineError (the message the user
// sees); anything else that leaves the engine (another exception, a crash, a sanitizer report)
// is a fault libFuzzer reports.
namespace vellora::fuzz {

inline std::vector<std::uint8_t> bytesOf(const std::uint8_t* data, std::size_t size) { return {data, data + size}; }

// Runs one step; the step's refusal of the input ends that step only.
template <typename Step>
void refusalAllowed(Step&& step) {
    try {
        step();
    } catch (const engine::EngineError&) {
    }
}

// An operation that answered with a document must have written one that loads again: a
// damaged output reported as a success is a fault too.
inline void requireLoadable(const std::vector<std::uint8_t>& pdf, const char* operation) {
    try {
        engine::Document::load(pdf);
    } catch (const engine::EngineError& error) {
        std::fprintf(stderr, "%s wrote a document that does not load: %s\n", operation, error.what());
        std::abort();
    }
}

}  // namespace vellora::fuzz
