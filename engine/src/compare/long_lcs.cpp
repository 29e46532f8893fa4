#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "vellora/engine/compare/text_diff.hpp"

// Myers' difference algorithm in linear space: each range is split at a point of a shortest edit
// path found by searching from both ends at once, and the halves are matched in turn. Unlike
// matching in windows, an insertion early on never shifts what later windows compare, so text that
// did not change is always matched.
namespace vellora::engine {

namespace {

using Index = std::ptrdiff_t;

struct Range {
    std::size_t baseStart, baseEnd, compareStart, compareEnd;

    bool empty() const { return baseStart == baseEnd || compareStart == compareEnd; }
};

class LongMatcher {
public:
    LongMatcher(const Sequence& base, const Sequence& compare, ChunkLimits windows, std::size_t maxSteps)
        : base_(base), compare_(compare), windows_(windows), steps_(static_cast<std::int64_t>(maxSteps)) {}

    Matches run() {
        // A work list, not recursion: very different texts would split many levels deep.
        std::vector<Range> pending{{0, base_.size(), 0, compare_.size()}};
        while (!pending.empty()) {
            Range range = pending.back();
            pending.pop_back();
            takeCommonEnds(range);
            if (range.empty()) continue;
            const auto split = steps_ > 0 ? splitPoint(range) : std::nullopt;
            if (!split) {
                matchInWindows(range);
                continue;
            }
            pending.push_back({split->first, range.baseEnd, split->second, range.compareEnd});
            pending.push_back({range.baseStart, split->first, range.compareStart, split->second});
        }
        // Ranges were worked in order, but a range's common end is found before its middle.
        std::sort(matches_.begin(), matches_.end());
        return std::move(matches_);
    }

private:
    // Equal elements at either end of the range are matched and taken out of it.
    void takeCommonEnds(Range& range) {
        while (!range.empty() && base_[range.baseStart] == compare_[range.compareStart]) {
            matches_.emplace_back(range.baseStart++, range.compareStart++);
        }
        while (!range.empty() && base_[range.baseEnd - 1] == compare_[range.compareEnd - 1]) {
            matches_.emplace_back(--range.baseEnd, --range.compareEnd);
        }
    }

    // The texts differ too much to finish in the steps allowed: the rest is matched by windows,
    // whose tables stay bounded.
    void matchInWindows(const Range& range) {
        const auto slice = [](const Sequence& sequence, std::size_t start, std::size_t end) {
            return Sequence(sequence.begin() + static_cast<Index>(start), sequence.begin() + static_cast<Index>(end));
        };
        const auto found = computeChunkedLcsMatches(slice(base_, range.baseStart, range.baseEnd),
                                                    slice(compare_, range.compareStart, range.compareEnd), windows_);
        for (const auto& [i, j] : found) matches_.emplace_back(i + range.baseStart, j + range.compareStart);
    }

    // A point on a shortest edit path through the range (in whole-sequence positions), with
    // neither half empty of work; none when the steps run out first.
    std::optional<std::pair<std::size_t, std::size_t>> splitPoint(const Range& range) {
        const int* a = base_.data() + range.baseStart;
        const int* b = compare_.data() + range.compareStart;
        const auto n = static_cast<Index>(range.baseEnd - range.baseStart);
        const auto m = static_cast<Index>(range.compareEnd - range.compareStart);
        const Index maxD = (n + m + 1) / 2;
        const Index offset = maxD;
        const Index diagonals = 2 * maxD + 2;
        // Furthest base position reached on each diagonal k = x - y, from the start (forward)
        // and from the end (backward, counted from the end); -1 where none is yet.
        forward_.assign(static_cast<std::size_t>(diagonals), -1);
        backward_.assign(static_cast<std::size_t>(diagonals), -1);
        forward_[offset + 1] = 0;
        backward_[offset + 1] = 0;
        const Index delta = n - m;
        // With an odd difference in length the paths meet on a forward step, else on a backward one.
        const bool meetForward = delta % 2 != 0;
        Index forwardStart = 0, forwardEnd = 0, backwardStart = 0, backwardEnd = 0;
        const auto found = [&](Index x, Index y) -> std::optional<std::pair<std::size_t, std::size_t>> {
            if ((x == 0 && y == 0) || (x == n && y == m)) return std::nullopt;
            return std::pair{range.baseStart + static_cast<std::size_t>(x), range.compareStart + static_cast<std::size_t>(y)};
        };
        for (Index d = 0; d < maxD; ++d) {
            for (Index k = -d + forwardStart; k <= d - forwardEnd; k += 2) {
                const Index at = offset + k;
                Index x = (k == -d || (k != d && forward_[at - 1] < forward_[at + 1])) ? forward_[at + 1] : forward_[at - 1] + 1;
                Index y = x - k;
                const Index from = x;
                while (x < n && y < m && a[x] == b[y]) ++x, ++y;
                steps_ -= 1 + (x - from);
                forward_[at] = x;
                if (x > n) {
                    forwardEnd += 2;  // off the right edge
                } else if (y > m) {
                    forwardStart += 2;  // off the bottom edge
                } else if (meetForward) {
                    const Index opposite = offset + delta - k;
                    if (opposite >= 0 && opposite < diagonals && backward_[opposite] != -1 && x >= n - backward_[opposite]) {
                        return found(x, y);
                    }
                }
            }
            for (Index k = -d + backwardStart; k <= d - backwardEnd; k += 2) {
                const Index at = offset + k;
                Index x = (k == -d || (k != d && backward_[at - 1] < backward_[at + 1])) ? backward_[at + 1]
                                                                                         : backward_[at - 1] + 1;
                Index y = x - k;
                const Index from = x;
                while (x < n && y < m && a[n - x - 1] == b[m - y - 1]) ++x, ++y;
                steps_ -= 1 + (x - from);
                backward_[at] = x;
                if (x > n) {
                    backwardEnd += 2;
                } else if (y > m) {
                    backwardStart += 2;
                } else if (!meetForward) {
                    const Index opposite = offset + delta - k;
                    if (opposite >= 0 && opposite < diagonals && forward_[opposite] != -1) {
                        const Index forwardX = forward_[opposite];
                        const Index forwardY = offset + forwardX - opposite;
                        if (forwardX >= n - x) return found(forwardX, forwardY);
                    }
                }
            }
            if (steps_ <= 0) return std::nullopt;
        }
        return std::nullopt;
    }

    const Sequence& base_;
    const Sequence& compare_;
    ChunkLimits windows_;
    std::int64_t steps_;
    std::vector<Index> forward_, backward_;
    Matches matches_;
};

}  // namespace

Matches computeLongLcsMatches(const Sequence& base, const Sequence& compare, ChunkLimits windows, std::size_t maxSteps) {
    return LongMatcher(base, compare, windows, maxSteps).run();
}

}  // namespace vellora::engine
