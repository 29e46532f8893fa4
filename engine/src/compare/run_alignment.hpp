#pragma once

#include <vector>

#include "vellora/engine/compare/text_diff.hpp"

namespace vellora::engine {

// Where several matchings are equally long, a run of words only one side has can sit at several
// places: "Chapter 501 ... Chapter 100" inserted before "Chapter 100" may be matched as
// "Chapter [501 ... Chapter] 100", lending the inserted page's first word to the line after it,
// which then reads as removed and added again. Each such run is moved, as far as equal words
// allow, to the nearest place where it starts a line, so that whole lines are inserted or removed.
// `baseLineStarts` and `compareLineStarts` tell which elements begin a line.
void alignRunsToLineStarts(Matches& matches, const Sequence& base, const Sequence& compare,
                           const std::vector<bool>& baseLineStarts, const std::vector<bool>& compareLineStarts);

}  // namespace vellora::engine
