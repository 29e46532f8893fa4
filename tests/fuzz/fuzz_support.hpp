#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "vellora/engine/core/document.hpp"
#include "vellora/engine/core/error.hpp"

// What the fuzz targets share. Bad input must end in an EngineError (the message the user
// sees); anything else that leaves the engine (another exception, a crash, a sanitizer report)
// is a fault libFuzzer reports.
namespace vellora::fuzz {

// The document targets read their first byte as the choice of what to do with the rest, so
// that each input costs one operation. The seed writers put these bytes in front of the PDFs.
constexpr int kDocumentReadings = 5;  // pdf_document_fuzzer.cpp
constexpr int kPageOperations = 14;   // page_operations_fuzzer.cpp; twice that with the variants

// Every render stays this small, whatever the page size: the longer side in pixels.
constexpr double kLongestSide = 64;
// Nor does a tiny page render at more pixels per point than this: the targets' areas, margins
// and placements are sizes in points, which a page of a point or two would blow up to rasters
// of millions of pixels.
constexpr double kMostPixelsPerPoint = 0.25;
// An operation that writes or reads a whole document gets at most this many pages; longer
// inputs are cut to their first pages first (their loading is what they test).
constexpr int kFewPages = 4;

// Poppler's settings (its font and encoding tables, its error handler) and fontconfig's
// configuration made once for the whole run, as a long-running program has them, instead of
// once per input. Called from LLVMFuzzerInitialize.
void setUpLibraries();

inline std::vector<std::uint8_t> bytesOf(const std::uint8_t* data, std::size_t size) { return {data, data + size}; }

// The pixels per point at which a page of this size renders kLongestSide pixels on its longer
// side, at most kMostPixelsPerPoint.
double smallScale(double width, double height);

// The scale at which no page of the document renders larger than kLongestSide pixels.
double smallScale(const engine::Document& document);

// A document from outside as an operation gets it: loaded, and cut to its first kFewPages
// pages (written anew) when it has more; otherwise its bytes exactly as they came.
struct FewPages {
    std::vector<std::uint8_t> pdf;
    std::shared_ptr<engine::Document> document;
};
FewPages firstPages(std::vector<std::uint8_t> pdf);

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
