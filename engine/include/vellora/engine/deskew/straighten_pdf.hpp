#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "vellora/engine/core/cancel.hpp"
#include "vellora/engine/core/document.hpp"

// Straightening: every page with a correction angle gets its content turned about the centre of
// the page as displayed. Angles are in degrees, positive turning clockwise as seen on screen.
namespace vellora::engine {

// Page index (0-based) to correction angle; a page without an entry has angle 0.
using SkewAngles = std::map<int, double>;

// Angles smaller than this in magnitude leave the page as it is (0.1 itself is corrected).
inline constexpr double kStraightenDeadBand = 0.1;

struct StraightenOptions {
    CancelToken cancel;
    Progress progress;  // 0 at the start, then after every page
};

// The "cm" operands that draw a page's content turned clockwise (as seen) by `angle` about the
// centre of the box (llx, lly, urx, ury): the rotation by -angle counter-clockwise, placed so that
// the box's centre stays where it is. For a box from the origin this puts the lower-left corner at
// (W/2 - (W/2 cos p - H/2 sin p), H/2 - (W/2 sin p + H/2 cos p)), p = -angle in radians.
std::array<double, 6> straightenMatrix(double angle, double llx, double lly, double urx, double ury);

// A new document of the source's pages in order. A page whose angle is at least 0.1 in magnitude
// keeps its page dictionary (media and crop box, rotation, annotations) and has its content
// drawn as one form XObject turned about its visible box's centre; the corners uncovered stay
// empty. Every other page, a page without content of its own, and a page whose content cannot
// be embedded, is an exact copy. Links between pages lead to the copies.
// Cancelled before the start and before each page: "Operation cancelled". Any other failure:
// "Deskew failed: <reason>".
std::vector<std::uint8_t> straightenPDF(const Document& document, const SkewAngles& angles,
                                        const StraightenOptions& options = {});

}  // namespace vellora::engine
