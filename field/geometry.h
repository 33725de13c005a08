// Plane geometry of the solver's own: vectors, distances, the inside of a polygon.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "field/cross_section.h"

namespace quarven::field {

inline double Dot(Point p, Point q) {
    return p.x * q.x + p.y * q.y;
}
inline Point Sub(Point p, Point q) {
    return {p.x - q.x, p.y - q.y};
}
inline double Distance(Point p, Point q) {
    return std::hypot(p.x - q.x, p.y - q.y);
}

// The distance from p to the segment a-b.
inline double SegmentDistance(Point p, Point a, Point b) {
    const Point d = Sub(b, a);
    const double len2 = Dot(d, d);
    const double t = len2 > 0.0 ? std::clamp(Dot(Sub(p, a), d) / len2, 0.0, 1.0) : 0.0;
    return Distance(p, {a.x + t * d.x, a.y + t * d.y});
}

// Whether p lies inside the polygon (crossing number of a ray to the right).
inline bool InsidePolygon(const std::vector<Point>& v, Point p) {
    bool inside = false;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        if ((v[i].y > p.y) != (v[j].y > p.y) &&
            p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            inside = !inside;
    }
    return inside;
}

// The smallest upright rectangle holding every point grown into it.
struct Bounds {
    double lo_x = 1e300;
    double hi_x = -1e300;
    double lo_y = 1e300;
    double hi_y = -1e300;

    void Grow(Point p) {
        lo_x = std::min(lo_x, p.x);
        hi_x = std::max(hi_x, p.x);
        lo_y = std::min(lo_y, p.y);
        hi_y = std::max(hi_y, p.y);
    }
    // The square around a circle.
    void GrowRound(Point centre, double radius) {
        Grow({centre.x - radius, centre.y - radius});
        Grow({centre.x + radius, centre.y + radius});
    }
    // The larger side: the extent against which a cross-section's dimensions are measured.
    double Largest() const { return std::max(hi_x - lo_x, hi_y - lo_y); }
};

}  // namespace quarven::field
