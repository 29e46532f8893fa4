/*
 * Provides the box and matrix arithmetic that places content in page space and tests it against
 * the redaction areas. Boxes are axis-aligned, and a transformed box is widened to the bounds of
 * its four transformed corners.
 */
#include "geometry.hpp"

#include <algorithm>
#include <cmath>

namespace vellora::engine::redaction {

// Returns nothing for a non-finite or near-singular matrix (|det| under 1e-12). For example, [2 0
// 0 4 10 20] has det 8 and inverts to [0.5 0 0 0.25 -5 -5].
std::optional<Matrix> Matrix::inverse() const {
    const double det = a * d - b * c;
    if (!std::isfinite(det) || std::abs(det) < 1e-12) return std::nullopt;
    return Matrix{d / det, -b / det, -c / det, a / det, (c * f - d * e) / det, (b * e - a * f) / det};
}

// Precondition: points is not empty, since front() is read first.
PageBox boundsOf(const std::vector<Point>& points) {
    PageBox box{points.front().x, points.front().y, points.front().x, points.front().y};
    for (const Point& p : points) {
        box.llx = std::min(box.llx, p.x);
        box.lly = std::min(box.lly, p.y);
        box.urx = std::max(box.urx, p.x);
        box.ury = std::max(box.ury, p.y);
    }
    return box;
}

// Under a rotation the result is larger than the box itself, since it bounds all four turned
// corners.
PageBox transformed(const PageBox& box, const Matrix& m) {
    return boundsOf({m.apply({box.llx, box.lly}), m.apply({box.urx, box.lly}), m.apply({box.llx, box.ury}),
                     m.apply({box.urx, box.ury})});
}

bool meets(const PageBox& a, const PageBox& b) {
    return a.llx < b.urx && b.llx < a.urx && a.lly < b.ury && b.lly < a.ury;
}

bool meetsAny(const PageBox& box, const std::vector<PageBox>& areas) {
    return std::any_of(areas.begin(), areas.end(), [&](const PageBox& area) { return meets(box, area); });
}

bool inside(const PageBox& inner, const PageBox& outer) {
    return inner.llx >= outer.llx && inner.urx <= outer.urx && inner.lly >= outer.lly && inner.ury <= outer.ury;
}

// Once the list is full, each further box merges into the last one, so the list stays bounded yet
// still covers every box.
void addBounded(std::vector<PageBox>& boxes, const PageBox& box) {
    if (boxes.size() < kMaxReachingOut) {
        boxes.push_back(box);
        return;
    }
    PageBox& last = boxes.back();
    last = {std::min(last.llx, box.llx), std::min(last.lly, box.lly), std::max(last.urx, box.urx),
            std::max(last.ury, box.ury)};
}

bool insideAny(const PageBox& box, const std::vector<PageBox>& areas) {
    return std::any_of(areas.begin(), areas.end(), [&](const PageBox& area) { return inside(box, area); });
}

}  // namespace vellora::engine::redaction
