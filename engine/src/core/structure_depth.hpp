#pragma once

#include <qpdf/QPDF.hh>

namespace vellora::engine {

// QPDF walks a page tree, and copies a page's objects, by recursion: a file that nests them
// deeply enough (a hundred thousand levels fit in a few megabytes) overflows the stack and takes
// the whole process down. Real files nest a few dozen levels at most.
inline constexpr int kMaxPageTreeDepth = 256;
inline constexpr int kMaxObjectDepth = 5000;

// Throws EngineError(kDeepNestingReason) when the page tree is nested deeper than
// kMaxPageTreeDepth, or when copying a page would make QPDF recurse deeper than kMaxObjectDepth
// (walked as QPDF walks: containers in order, each object once, not into other pages or page
// tree nodes). Loops are left for QPDF to report. Call it before QPDF's first page-tree walk.
void refuseDeepNesting(QPDF& qpdf);

}  // namespace vellora::engine
