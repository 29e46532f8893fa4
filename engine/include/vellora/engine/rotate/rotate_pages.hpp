#pragma once

#include <cstdint>
#include <vector>

#include "vellora/engine/core/cancel.hpp"
#include "vellora/engine/core/document.hpp"

// Turning pages: only each page's /Rotate changes. Content streams, resources, annotations and
// the rest of the document are written as they were, so text, links and size stay.
namespace vellora::engine {

// A page to turn and by how much: degrees clockwise, a multiple of 90 (negative turns left).
struct PageTurn {
    int page = 0;  // 1-based
    int angle = 0;
};

// The angle as it is stored after turning a page shown at `current` by `angle`: 0, 90, 180 or 270.
int turnedRotation(int current, int angle);

// A new document in which each listed page is turned by its angle on top of the rotation it has
// (an inherited one included); a page listed twice is turned twice. The document keeps its own
// rotations. Fails "Failed to rotate pages: <reason>", the reason "Invalid page number: <n>.
// Document has <count> pages." or "Invalid angle: <a>. Use 90, 180, 270 or -90"; cancelled
// "Operation cancelled".
std::vector<std::uint8_t> rotatePages(const Document& document, const std::vector<PageTurn>& turns,
                                      const CancelToken& cancel = {});

// The same turn for each of `pages`.
std::vector<PageTurn> sameTurn(const std::vector<int>& pages, int angle);

}  // namespace vellora::engine
