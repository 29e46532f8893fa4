#include "compare/run_alignment.hpp"

#include <cstddef>
#include <tuple>

namespace vellora::engine {

namespace {

// A run never moves further than this: a long line's worth of words.
constexpr std::size_t kMaxShift = 64;

// Runs on side `Run` (0 base, 1 compare) that the other side has nothing against.
template <std::size_t Run>
void alignRuns(Matches& matches, const Sequence& runSide, std::size_t otherSize, const std::vector<bool>& lineStarts) {
    constexpr std::size_t Other = 1 - Run;
    // Gap k lies just before matches[k]; the last one after every match.
    for (std::size_t k = 0; k <= matches.size(); ++k) {
        const std::size_t runStart = k == 0 ? 0 : std::get<Run>(matches[k - 1]) + 1;
        const std::size_t runEnd = k == matches.size() ? runSide.size() : std::get<Run>(matches[k]);
        const std::size_t otherStart = k == 0 ? 0 : std::get<Other>(matches[k - 1]) + 1;
        const std::size_t otherEnd = k == matches.size() ? otherSize : std::get<Other>(matches[k]);
        if (runStart >= runEnd || otherStart != otherEnd || lineStarts[runStart]) continue;

        // Up by i: the i elements matched just before the run (contiguous on both sides) equal
        // its last i elements, so the run can take their place. Down by i likewise after it.
        const auto canMoveUp = [&](std::size_t i) {
            return i <= k && i <= runStart && i <= otherStart && std::get<Run>(matches[k - i]) == runStart - i &&
                   std::get<Other>(matches[k - i]) == otherStart - i && runSide[runStart - i] == runSide[runEnd - i];
        };
        const auto canMoveDown = [&](std::size_t i) {
            return k + i - 1 < matches.size() && std::get<Run>(matches[k + i - 1]) == runEnd + i - 1 &&
                   std::get<Other>(matches[k + i - 1]) == otherEnd + i - 1 &&
                   runSide[runStart + i - 1] == runSide[runEnd + i - 1];
        };
        bool up = true, down = true;
        for (std::size_t i = 1; i <= kMaxShift && (up || down); ++i) {
            up = up && canMoveUp(i);
            down = down && canMoveDown(i);
            if (up && lineStarts[runStart - i]) {
                for (std::size_t j = 1; j <= i; ++j) std::get<Run>(matches[k - j]) = runEnd - j;
                break;
            }
            if (down && lineStarts[runStart + i]) {
                for (std::size_t j = 1; j <= i; ++j) std::get<Run>(matches[k + j - 1]) = runStart + j - 1;
                k += i;  // the run now lies before matches[k + i]
                break;
            }
        }
    }
}

}  // namespace

void alignRunsToLineStarts(Matches& matches, const Sequence& base, const Sequence& compare,
                           const std::vector<bool>& baseLineStarts, const std::vector<bool>& compareLineStarts) {
    alignRuns<0>(matches, base, compare.size(), baseLineStarts);
    alignRuns<1>(matches, compare, base.size(), compareLineStarts);
}

}  // namespace vellora::engine
