// The checks that keep the solver away from cross-sections it cannot resolve: conductors that
// touch or overlap, a conductor crossing a wall or a plane, a dimension below one millionth of
// the largest, numbers that are not finite. Each message names the inputs concerned.
#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

#include "field/geometry.h"
#include "field/solver.h"

namespace quarven::field {
namespace {

// Dimensions and gaps below this fraction of the largest extent are refused: panels would
// have to span six decades and more.
constexpr double kSmallestRatio = 1e-6;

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

// A conductor as its boundary segments (a circle has none) for the distance tests.
struct Body {
    std::string name;
    std::vector<std::pair<Point, Point>> sides;
    const RoundConductor* round = nullptr;
    const PolygonConductor* polygon = nullptr;
    Point any;  // a point of the conductor
    Net net = 0;
};

// A conductor as the messages name it: its kind and its place, from 1, in its list.
Body NamedBody(std::string kind, std::size_t index, Net net) {
    Body b;
    b.name = std::move(kind) + std::to_string(index + 1);
    b.net = net;
    return b;
}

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

// With a mirror about x = 0: whether every part has its twin (or is its own), and no part
// would be meshed twice or cut where it cannot be.
std::string MirrorProblem(const CrossSection& s, double tolerance) {
    auto same = [tolerance](Point p, Point q) {
        return std::fabs(p.x - q.x) <= tolerance && std::fabs(p.y - q.y) <= tolerance;
    };
    auto mirrored = [](Point p) { return Point{-p.x, p.y}; };
    for (const auto& r : s.rounds) {
        const bool twin = std::any_of(s.rounds.begin(), s.rounds.end(), [&](const auto& o) {
            return same(o.centre, mirrored(r.centre)) && o.net == r.net &&
                   std::fabs(o.radius_mm - r.radius_mm) <= tolerance &&
                   o.field_inside == r.field_inside;
        });
        if (!twin) return "a round conductor has no mirror image";
        if (std::fabs(r.centre.x) > tolerance && std::fabs(r.centre.x) < r.radius_mm)
            return "a round conductor straddles the mirror axis off its centre";
    }
    auto polygon_twin = [&](const std::vector<Point>& v, const std::vector<Point>& w) {
        return v.size() == w.size() && std::all_of(v.begin(), v.end(), [&](Point p) {
                   return std::any_of(w.begin(), w.end(),
                                      [&](Point q) { return same(q, mirrored(p)); });
               });
    };
    for (const auto& p : s.polygons) {
        const bool twin = std::any_of(s.polygons.begin(), s.polygons.end(), [&](const auto& o) {
            return o.net == p.net && o.field_inside == p.field_inside &&
                   polygon_twin(p.vertices, o.vertices);
        });
        if (!twin) return "a conductor has no mirror image";
        for (std::size_t i = 0; i < p.vertices.size(); ++i) {
            const Point a = p.vertices[i];
            const Point b = p.vertices[(i + 1) % p.vertices.size()];
            if (std::fabs(a.x) <= tolerance && std::fabs(b.x) <= tolerance)
                return "a conductor's side lies on the mirror axis";
        }
    }
    for (const auto& st : s.strips) {
        const bool twin = std::any_of(s.strips.begin(), s.strips.end(), [&](const auto& o) {
            return o.net == st.net && ((same(o.a, mirrored(st.a)) && same(o.b, mirrored(st.b))) ||
                                       (same(o.a, mirrored(st.b)) && same(o.b, mirrored(st.a))));
        });
        if (!twin) return "a strip has no mirror image";
        if (std::fabs(st.a.x) <= tolerance && std::fabs(st.b.x) <= tolerance)
            return "a strip lies on the mirror axis";
    }
    for (const auto& d : s.dielectrics) {
        const bool twin =
            std::any_of(s.dielectrics.begin(), s.dielectrics.end(), [&](const auto& o) {
                return o.er == d.er && std::fabs(o.x0 + d.x1) <= tolerance &&
                       std::fabs(o.x1 + d.x0) <= tolerance && std::fabs(o.y0 - d.y0) <= tolerance &&
                       std::fabs(o.y1 - d.y1) <= tolerance;
            });
        if (!twin) return "a dielectric rectangle has no mirror image";
    }
    return {};
}

}  // namespace

std::string CheckCrossSection(const CrossSection& s) {
    std::vector<Body> bodies;
    std::ostringstream why;
    for (std::size_t i = 0; i < s.rounds.size(); ++i) {
        const auto& r = s.rounds[i];
        Body b = NamedBody(r.field_inside ? "outer conductor " : "round conductor ", i, r.net);
        b.round = &r;
        b.any = r.centre;
        if (!Finite(r.centre) || !std::isfinite(r.radius_mm) || r.radius_mm <= 0.0)
            return b.name + ": its centre and a positive radius must be finite numbers";
        bodies.push_back(b);
    }
    for (std::size_t i = 0; i < s.polygons.size(); ++i) {
        const auto& p = s.polygons[i];
        Body b = NamedBody(p.field_inside ? "wall " : "conductor ", i, p.net);
        b.polygon = &p;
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
        Body b = NamedBody("strip ", i, st.net);
        if (!Finite(st.a) || !Finite(st.b)) return b.name + ": its ends must be finite numbers";
        b.sides.emplace_back(st.a, st.b);
        b.any = st.a;
        bodies.push_back(b);
    }
    if (bodies.empty()) return "the cross-section has no conductor";

    // The largest extent, against which every dimension is measured.
    Bounds box;
    for (const Body& b : bodies) {
        if (b.round) box.GrowRound(b.round->centre, b.round->radius_mm);
        for (const auto& side : b.sides) {
            box.Grow(side.first);
            box.Grow(side.second);
        }
    }
    // The planes count with their distance from the conductors.
    if (s.planes != GroundPlanes::kNone) box.Grow({box.lo_x, 0.0});
    if (s.planes == GroundPlanes::kTwo && std::isfinite(s.plane_spacing_mm))
        box.Grow({box.lo_x, s.plane_spacing_mm});
    for (const auto& d : s.dielectrics) {
        if (!std::isfinite(d.x0) || !std::isfinite(d.x1) || !std::isfinite(d.y0) ||
            !std::isfinite(d.y1) || !std::isfinite(d.er) || d.x1 <= d.x0 || d.y1 <= d.y0)
            return "a dielectric rectangle needs finite corners, lower left before upper right";
        if (d.er < 1.0) return "a relative permittivity must be 1 or more";
        box.Grow({d.x0, d.y0});
        box.Grow({d.x1, d.y1});
    }
    if (!std::isfinite(s.background_er) || s.background_er < 1.0)
        return "the background permittivity must be a finite number of 1 or more";
    const double largest = box.Largest();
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
    if (s.mirror_x) {
        if (std::string problem = MirrorProblem(s, smallest); !problem.empty()) return problem;
    }
    return why.str();
}

}  // namespace quarven::field
