#pragma once

#include <optional>
#include <vector>

#include "vellora/engine/redaction/redact_page.hpp"

namespace vellora::engine::redaction {

struct Point {
    double x = 0;
    double y = 0;
};

// A PDF transformation [a b c d e f]; points are row vectors, p' = p x M.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    Point apply(Point p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    // This transformation followed by `then`.
    Matrix then(const Matrix& m) const {
        return {a * m.a + b * m.c,       a * m.b + b * m.d,       c * m.a + d * m.c,
                c * m.b + d * m.d,       e * m.a + f * m.c + m.e, e * m.b + f * m.d + m.f};
    }
    std::optional<Matrix> inverse() const;
    static Matrix translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
};

// The smallest box around the points.
PageBox boundsOf(const std::vector<Point>& points);
// The bounds of a box's corners after the transformation.
PageBox transformed(const PageBox& box, const Matrix& m);

// Overlap of positive area (boxes that only touch do not meet).
bool meets(const PageBox& a, const PageBox& b);
bool meetsAny(const PageBox& box, const std::vector<PageBox>& areas);
bool inside(const PageBox& inner, const PageBox& outer);
bool insideAny(const PageBox& box, const std::vector<PageBox>& areas);

// Adds the box to a list held to kMaxReachingOut boxes: beyond, the last grows to cover it.
void addBounded(std::vector<PageBox>& boxes, const PageBox& box);

}  // namespace vellora::engine::redaction
