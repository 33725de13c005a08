// The checks that keep the solver away from cross-sections it cannot resolve: conductors that
// touch or overlap, a conductor crossing a wall or a plane, a dimension below one millionth of
// the largest, numbers that are not finite. Each message names the inputs concerned.
#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

#include "field/solver.h"

namespace quarven::field {
namespace {

// Dimensions and gaps below this fraction of the largest extent are refused: panels would
// have to span six decades and more.
constexpr double kSmallestRatio = 1e-6;

double Dot(Point p, Point q) {
    return p.x * q.x + p.y * q.y;
}
Point Sub(Point p, Point q) {
    return {p.x - q.x, p.y - q.y};
}
double Distance(Point p, Point q) {
    return std::hypot(p.x - q.x, p.y - q.y);
}

double SegmentDistance(Point p, Point a, Point b) {
    const Point d = Sub(b, a);
    const double len2 = Dot(d, d);
    const double t = len2 > 0.0 ? std::clamp(Dot(Sub(p, a), d) / len2, 0.0, 1.0) : 0.0;
    return Distance(p, {a.x + t * d.x, a.y + t * d.y});
}

bool SegmentsCross(Point a, Point b, Point c, Point d) {
    auto side = [](Point p, Point q, Point r) {
        return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    };
    const double d1 = side(c, d, a), d2 = side(c, d, b), d3 = side(a, b, c), d4 = side(a, b, d);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)) && d1 != 0 && d2 != 0 && d3 != 0 &&
           d4 != 0;
}

double SegmentSegment(Point a, Point b, Point c, Point d) {
    if (SegmentsCross(a, b, c, d)) return 0.0;
    return std::min({SegmentDistance(a, c, d), SegmentDistance(b, c, d), SegmentDistance(c, a, b),
                     SegmentDistance(d, a, b)});
}

bool InsidePolygon(const std::vector<Point>& v, Point p) {
    bool inside = false;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        if ((v[i].y > p.y) != (v[j].y > p.y) &&
            p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            inside = !inside;
    }
    return inside;
}

// A conductor as its boundary segments (a circle has none) for the distance tests.
struct Body {
    std::string name;
    std::vector<std::pair<Point, Point>> sides;
    const RoundConductor* round = nullptr;
    const PolygonConductor* polygon = nullptr;
    Point any;  // a point of the conductor
    Net net = 0;
};

double BodyDistance(const Body& p, const Body& q) {
    if (p.round && q.round) {
        const double between = Distance(p.round->centre, q.round->centre);
        if (p.round->field_inside) return p.round->radius_mm - between - q.round->radius_mm;
        if (q.round->field_inside) return q.round->radius_mm - between - p.round->radius_mm;
        return between - p.round->radius_mm - q.round->radius_mm;
    }
    if (p.round || q.round) {
        const Body& r = p.round ? p : q;
        const Body& o = p.round ? q : p;
        double d = 1e300;
        for (const auto& s : o.sides) {
            const Point c = r.round->centre;
            if (r.round->field_inside) {
                // Every side must lie inside the circle: its far end counts.
                d = std::min(
                    d, r.round->radius_mm - std::max(Distance(c, s.first), Distance(c, s.second)));
            } else {
                d = std::min(d, SegmentDistance(c, s.first, s.second) - r.round->radius_mm);
            }
        }
        return d;
    }
    double d = 1e300;
    for (const auto& s : p.sides)
        for (const auto& t : q.sides)
            d = std::min(d, SegmentSegment(s.first, s.second, t.first, t.second));
    return d;
}

// Whether conductor p lies inside the solid polygon of q (a wire buried in a track).
bool Inside(const Body& p, const Body& q) {
    return q.polygon && !q.polygon->field_inside && InsidePolygon(q.polygon->vertices, p.any);
}

bool Finite(Point p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

}  // namespace

std::string CheckCrossSection(const CrossSection& s) {
    std::vector<Body> bodies;
    std::ostringstream why;
    for (std::size_t i = 0; i < s.rounds.size(); ++i) {
        const auto& r = s.rounds[i];
        Body b;
        b.name = (r.field_inside ? "outer conductor " : "round conductor ") + std::to_string(i + 1);
        b.round = &r;
        b.any = r.centre;
        b.net = r.net;
        if (!Finite(r.centre) || !std::isfinite(r.radius_mm) || r.radius_mm <= 0.0)
            return b.name + ": its centre and a positive radius must be finite numbers";
        bodies.push_back(b);
    }
    for (std::size_t i = 0; i < s.polygons.size(); ++i) {
        const auto& p = s.polygons[i];
        Body b;
        b.name = (p.field_inside ? "wall " : "conductor ") + std::to_string(i + 1);
        b.polygon = &p;
        b.net = p.net;
        if (p.vertices.size() < 3) return b.name + ": a polygon needs three corners or more";
        for (std::size_t k = 0; k < p.vertices.size(); ++k) {
            if (!Finite(p.vertices[k])) return b.name + ": its corners must be finite numbers";
            b.sides.emplace_back(p.vertices[k], p.vertices[(k + 1) % p.vertices.size()]);
        }
        b.any = p.vertices[0];
        bodies.push_back(b);
    }
    for (std::size_t i = 0; i < s.strips.size(); ++i) {
        const auto& st = s.strips[i];
        Body b;
        b.name = "strip " + std::to_string(i + 1);
        b.net = st.net;
        if (!Finite(st.a) || !Finite(st.b)) return b.name + ": its ends must be finite numbers";
        b.sides.emplace_back(st.a, st.b);
        b.any = st.a;
        bodies.push_back(b);
    }
    if (bodies.empty()) return "the cross-section has no conductor";

    // The largest extent, against which every dimension is measured.
    double lo_x = 1e300, hi_x = -1e300, lo_y = 1e300, hi_y = -1e300;
    auto grow = [&](Point p) {
        lo_x = std::min(lo_x, p.x);
        hi_x = std::max(hi_x, p.x);
        lo_y = std::min(lo_y, p.y);
        hi_y = std::max(hi_y, p.y);
    };
    for (const Body& b : bodies) {
        if (b.round) {
            grow({b.round->centre.x - b.round->radius_mm, b.round->centre.y - b.round->radius_mm});
            grow({b.round->centre.x + b.round->radius_mm, b.round->centre.y + b.round->radius_mm});
        }
        for (const auto& side : b.sides) {
            grow(side.first);
            grow(side.second);
        }
    }
    // The planes count with their distance from the conductors.
    if (s.planes != GroundPlanes::kNone) grow({lo_x, 0.0});
    if (s.planes == GroundPlanes::kTwo && std::isfinite(s.plane_spacing_mm))
        grow({lo_x, s.plane_spacing_mm});
    for (const auto& d : s.dielectrics) {
        if (!std::isfinite(d.x0) || !std::isfinite(d.x1) || !std::isfinite(d.y0) ||
            !std::isfinite(d.y1) || !std::isfinite(d.er) || d.x1 <= d.x0 || d.y1 <= d.y0)
            return "a dielectric rectangle needs finite corners, lower left before upper right";
        if (d.er < 1.0) return "a relative permittivity must be 1 or more";
        grow({d.x0, d.y0});
        grow({d.x1, d.y1});
    }
    if (!std::isfinite(s.background_er) || s.background_er < 1.0)
        return "the background permittivity must be a finite number of 1 or more";
    const double largest = std::max(hi_x - lo_x, hi_y - lo_y);
    const double smallest = kSmallestRatio * largest;
    auto too_small = [&](double v) { return !(v >= smallest); };

    for (const Body& b : bodies) {
        if (b.round && too_small(2.0 * b.round->radius_mm))
            return b.name + ": its diameter is below 1e-6 of the cross-section's extent";
        for (const auto& side : b.sides)
            if (too_small(Distance(side.first, side.second)))
                return b.name + ": a side is below 1e-6 of the cross-section's extent";
        if (b.net < 0 || b.net > static_cast<int>(std::max<std::size_t>(s.potentials.size(), 1)))
            return b.name + ": its net has no potential";
    }
    for (const auto& d : s.dielectrics)
        if (too_small(d.x1 - d.x0) || too_small(d.y1 - d.y0))
            return "a dielectric rectangle is thinner than 1e-6 of the cross-section's extent";

    // Touching, overlapping and nesting conductors.
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        for (std::size_t j = i + 1; j < bodies.size(); ++j) {
            const Body& p = bodies[i];
            const Body& q = bodies[j];
            for (const Body* wall : {&p, &q}) {
                const Body* other = wall == &p ? &q : &p;
                if (wall->polygon && wall->polygon->field_inside &&
                    !InsidePolygon(wall->polygon->vertices, other->any))
                    return other->name + " lies outside " + wall->name;
                if (wall->round && wall->round->field_inside &&
                    Distance(wall->round->centre, other->any) >= wall->round->radius_mm)
                    return other->name + " lies outside " + wall->name;
            }
            const double gap = BodyDistance(p, q);
            if (!(gap >= smallest) || Inside(p, q) || Inside(q, p))
                return p.name + " and " + q.name + " touch or overlap";
        }
    }
    // Planes.
    if (s.planes == GroundPlanes::kTwo &&
        (!std::isfinite(s.plane_spacing_mm) || too_small(s.plane_spacing_mm)))
        return "the spacing of the ground planes must be a positive number";
    if (s.planes != GroundPlanes::kNone) {
        const double top = s.planes == GroundPlanes::kTwo ? s.plane_spacing_mm : 1e300;
        for (const Body& b : bodies) {
            double below = 1e300, above = 1e300;
            if (b.round) {
                below = b.round->centre.y - b.round->radius_mm;
                above = top - b.round->centre.y - b.round->radius_mm;
            }
            for (const auto& side : b.sides) {
                below = std::min({below, side.first.y, side.second.y});
                above = std::min({above, top - side.first.y, top - side.second.y});
            }
            if (!(below >= smallest) || !(above >= smallest))
                return b.name + " touches or crosses a ground plane";
        }
        for (const auto& d : s.dielectrics)
            if (d.y0 < -smallest || d.y1 > top + smallest)
                return "a dielectric rectangle crosses a ground plane";
    }
    // Dielectrics: no overlap with each other; a round conductor may not straddle an edge.
    for (std::size_t i = 0; i < s.dielectrics.size(); ++i) {
        const auto& d = s.dielectrics[i];
        for (std::size_t j = i + 1; j < s.dielectrics.size(); ++j) {
            const auto& e = s.dielectrics[j];
            if (std::min(d.x1, e.x1) - std::max(d.x0, e.x0) > smallest &&
                std::min(d.y1, e.y1) - std::max(d.y0, e.y0) > smallest)
                return "dielectric rectangles " + std::to_string(i + 1) + " and " +
                       std::to_string(j + 1) + " overlap";
        }
        for (const Body& b : bodies) {
            if (!b.round) continue;
            const Point c = b.round->centre;
            const double r = b.round->radius_mm;
            const std::array<Point, 4> k{Point{d.x0, d.y0}, Point{d.x1, d.y0}, Point{d.x1, d.y1},
                                         Point{d.x0, d.y1}};
            for (int e = 0; e < 4; ++e)
                if (SegmentDistance(c, k[e], k[(e + 1) % 4]) < r + smallest)
                    return b.name + " crosses the edge of a dielectric rectangle";
        }
    }
    // A reference: a grounded conductor or a plane, and a driven first net.
    const bool grounded =
        s.planes != GroundPlanes::kNone ||
        std::any_of(bodies.begin(), bodies.end(), [](const Body& b) { return b.net == 0; });
    if (!grounded) return "the cross-section has no ground: no plane and no conductor of net 0";
    if (std::none_of(bodies.begin(), bodies.end(), [](const Body& b) { return b.net == 1; }))
        return "the cross-section has no conductor of net 1";
    for (double v : s.potentials)
        if (!std::isfinite(v)) return "the potentials must be finite numbers";
    if (!s.potentials.empty() && s.potentials[0] == 0.0) return "net 1 must have a potential";
    return why.str();
}

}  // namespace quarven::field
