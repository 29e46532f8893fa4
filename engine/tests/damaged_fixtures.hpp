#pragma once

#include <cstdint>
#include <vector>

// Damaged documents as real files have them: the rasteriser repairs and shows their pages while
// QPDF, even after rebuilding the cross-reference table, finds none. Each page shows "Page <n>"
// in Helvetica, so that its place can be checked.
namespace vellora::engine::testing {

// The catalogue's /Pages names the one page itself, not a page tree; the cross-reference table
// points wrong.
std::vector<std::uint8_t> pagesEntryNamingThePage();

// Four pages under a page tree that lists itself among its kids.
std::vector<std::uint8_t> treeListingItself();

// Four pages, 200 by 300 points inherited from the tree; the trailer's /Root is a number and the
// cross-reference table points wrong, while the trailer of an earlier revision names the catalogue.
std::vector<std::uint8_t> rootOnlyInAnEarlierTrailer();

// Four pages whose tree counts them but lists none: no reader finds a page, though the
// rasteriser reports four.
std::vector<std::uint8_t> noPageAnywhere();

// One page with a text note and its popup, a highlight replying to the note and a free-text
// annotation, each naming the page in /P; as some producers write them, the note sits inside
// the page's /Annots and none has an action.
std::vector<std::uint8_t> annotatedWithPopups();

}  // namespace vellora::engine::testing
