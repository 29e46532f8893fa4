#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include <qpdf/QPDF.hh>

namespace vellora::engine {

// QPDF walks a page tree, and copies a page's objects, by recursion: a file that nests them
// deeply enough (a hundred thousand levels fit in a few megabytes) overflows the stack and takes
// the whole process down. Real files nest a few dozen levels at most.
inline constexpr int kMaxPageTreeDepth = 256;
inline constexpr int kMaxObjectDepth = 5000;
// QPDF holds about 2.5 KB per page once it has walked the tree (2.5 GB and a minute and a half
// for a million pages, from a file of 9 MB); far more pages than any real document has.
inline constexpr int kMaxPages = 100'000;

// Throws EngineError(kDeepNestingReason) when the page tree is nested deeper than
// kMaxPageTreeDepth, or when copying a page would make QPDF recurse deeper than kMaxObjectDepth
// (walked as QPDF walks: containers in order, each object once, not into other pages or page
// tree nodes); EngineError(kTooManyPagesReason) as soon as more than kMaxPages pages are found.
// Loops are left for QPDF to report. Then refuses pages that draw forms without bound, as
// FormDrawLimit says. Call it before QPDF's first page-tree walk.
void refuseHostileStructure(QPDF& qpdf);

// For bytes the rasteriser is about to open, which has no such limits: QPDF's parse of them,
// refused as above, or null when QPDF cannot read them (the rasteriser may still repair them).
std::unique_ptr<QPDF> parseRefusingHostileStructure(std::span<const std::uint8_t> bytes);

}  // namespace vellora::engine
