// Cutting the boundary into panels. Each piece (a conductor side, a circle, a thin strip, a
// part of a dielectric rectangle's edge between conductors) gets a size function: the local
// feature size (distance to the nearest other conductor, interface or plane), allowed to grow
// with the distance from the nearest singular point (a corner, an edge, a closest approach),
// and graded geometrically toward the piece's own ends. This is the h-refinement of a graded
// boundary-element mesh (Schwab and Suri's geometric grading for corner singularities,
// adapted to a refinement factor alpha).
#include "field/mesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "field/geometry.h"

namespace quarven::field {
namespace {

constexpr double kPi = std::numbers::pi;
// The size may grow as the distance from the nearest singular point; toward a piece's own
// corner it is twice the distance to the corner (a geometric mesh of ratio 1 + 2 alpha); on an
// interface it may grow as the distance to the nearest conductor.
constexpr double kGrowth = 1.0;
constexpr double kCornerGrowth = 2.0;
constexpr double kFarGrowth = 1.0;
// Samples of the size function on a circle, and the smallest parameter step toward a corner.
constexpr int kCircleSamples = 512;
constexpr double kSmallestStep = 1e-9;

double PieceDistance(Point p, const Piece& q) {
    if (q.shape.arc) return std::fabs(Distance(p, q.shape.centre) - q.shape.radius);
    return SegmentDistance(p, q.shape.a, q.shape.b);
}

Point PieceAt(const Piece& q, double t) {
    if (q.shape.arc) {
        const double th = -kPi + 2.0 * kPi * t;
        return {q.shape.centre.x + q.shape.radius * std::cos(th),
                q.shape.centre.y + q.shape.radius * std::sin(th)};
    }
    return {q.shape.a.x + t * (q.shape.b.x - q.shape.a.x),
            q.shape.a.y + t * (q.shape.b.y - q.shape.a.y)};
}

double PieceLength(const Piece& q) {
    if (q.shape.arc) return 2.0 * kPi * q.shape.radius;
    return Distance(q.shape.a, q.shape.b);
}

double SignedArea(const std::vector<Point>& v) {
    double area = 0.0;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++)
        area += v[j].x * v[i].y - v[i].x * v[j].y;
    return 0.5 * area;
}

// Where the segment p0-p1 meets the segment q0-q1, as the parameter along p (or -1).
double Crossing(Point p0, Point p1, Point q0, Point q1) {
    const Point r = Sub(p1, p0);
    const Point s = Sub(q1, q0);
    const double den = r.x * s.y - r.y * s.x;
    if (std::fabs(den) < 1e-300) return -1.0;
    const Point w = Sub(q0, p0);
    const double t = (w.x * s.y - w.y * s.x) / den;
    const double u = (w.x * r.y - w.y * r.x) / den;
    if (t < 0.0 || t > 1.0 || u < 0.0 || u > 1.0) return -1.0;
    return t;
}

// Whether a point lies in or on a conductor (where no dielectric interface can be).
bool InConductor(const CrossSection& s, Point p, double eps) {
    for (const auto& r : s.rounds) {
        const double d = Distance(p, r.centre);
        if (r.field_inside ? d >= r.radius_mm - eps : d <= r.radius_mm + eps) return true;
    }
    for (const auto& poly : s.polygons) {
        const auto& v = poly.vertices;
        for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++)
            if (SegmentDistance(p, v[j], v[i]) <= eps) return true;
        if (InsidePolygon(v, p) != poly.field_inside) return true;
    }
    for (const auto& st : s.strips)
        if (SegmentDistance(p, st.a, st.b) <= eps) return true;
    return false;
}

bool OnPlane(const Planes& planes, Point p, double eps) {
    if (planes.kind == GroundPlanes::kNone) return false;
    if (std::fabs(p.y) <= eps) return true;
    return planes.kind == GroundPlanes::kTwo && std::fabs(p.y - planes.spacing) <= eps;
}

double Extent(const CrossSection& s) {
    Bounds box;
    for (const auto& r : s.rounds)
        box.GrowRound(r.centre, r.radius_mm);
    for (const auto& poly : s.polygons)
        for (Point v : poly.vertices)
            box.Grow(v);
    for (const auto& st : s.strips) {
        box.Grow(st.a);
        box.Grow(st.b);
    }
    for (const auto& d : s.dielectrics) {
        box.Grow({d.x0, d.y0});
        box.Grow({d.x1, d.y1});
    }
    if (s.planes != GroundPlanes::kNone) box.Grow({box.lo_x, 0.0});
    if (s.planes == GroundPlanes::kTwo) box.Grow({box.lo_x, s.plane_spacing_mm});
    return box.Largest();
}

Piece Straight(Point a, Point b, PanelKind kind, Net net, int object) {
    Piece p;
    p.shape.a = a;
    p.shape.b = b;
    p.kind = kind;
    p.net = net;
    p.object = object;
    return p;
}

// The parts of the dielectric rectangles' edges that separate two permittivities and lie on
// no conductor and no plane, split where conductors touch or cross them.
void AddInterfaces(const CrossSection& s, const Planes& planes, double eps,
                   std::vector<Piece>& pieces) {
    std::vector<Piece> found;
    for (const auto& d : s.dielectrics) {
        const std::array<Point, 4> c{Point{d.x0, d.y0}, Point{d.x1, d.y0}, Point{d.x1, d.y1},
                                     Point{d.x0, d.y1}};
        for (int e = 0; e < 4; ++e) {
            const Point a = c[e];
            const Point b = c[(e + 1) % 4];
            const double len = Distance(a, b);
            std::vector<double> cuts{0.0, 1.0};
            auto cut_at = [&](Point p) {
                if (SegmentDistance(p, a, b) > eps) return;
                cuts.push_back(std::clamp(Dot(Sub(p, a), Sub(b, a)) / (len * len), 0.0, 1.0));
            };
            for (const auto& q : pieces) {
                if (q.shape.arc) continue;
                cut_at(q.shape.a);
                cut_at(q.shape.b);
                const double t = Crossing(a, b, q.shape.a, q.shape.b);
                if (t >= 0.0) cuts.push_back(t);
            }
            for (const auto& other : s.dielectrics) {
                cut_at({other.x0, other.y0});
                cut_at({other.x1, other.y0});
                cut_at({other.x1, other.y1});
                cut_at({other.x0, other.y1});
            }
            std::sort(cuts.begin(), cuts.end());
            for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
                if ((cuts[i + 1] - cuts[i]) * len <= eps) continue;
                const Point p0{a.x + cuts[i] * (b.x - a.x), a.y + cuts[i] * (b.y - a.y)};
                const Point p1{a.x + cuts[i + 1] * (b.x - a.x), a.y + cuts[i + 1] * (b.y - a.y)};
                const Point m{0.5 * (p0.x + p1.x), 0.5 * (p0.y + p1.y)};
                if (OnPlane(planes, m, eps) || InConductor(s, m, eps)) continue;
                const double l = Distance(p0, p1);
                const Point n{-(p1.y - p0.y) / l, (p1.x - p0.x) / l};
                const double delta = 1e-7 * l;
                if (PermittivityAt(s, {m.x + delta * n.x, m.y + delta * n.y}) ==
                    PermittivityAt(s, {m.x - delta * n.x, m.y - delta * n.y}))
                    continue;
                const bool twice = std::any_of(found.begin(), found.end(), [&](const Piece& f) {
                    return Distance(f.shape.a, p1) <= eps && Distance(f.shape.b, p0) <= eps;
                });
                if (!twice) found.push_back(Straight(p0, p1, PanelKind::kInterface, 0, -1));
            }
        }
    }
    pieces.insert(pieces.end(), found.begin(), found.end());
}

// Conductor sides that cross a dielectric edge are cut there, so each panel sees one
// permittivity on each side.
void SplitAtDielectricEdges(const CrossSection& s, double eps, std::vector<Piece>& pieces) {
    std::vector<Piece> out;
    for (const Piece& p : pieces) {
        if (p.shape.arc) {
            out.push_back(p);
            continue;
        }
        std::vector<double> cuts{0.0, 1.0};
        for (const auto& d : s.dielectrics) {
            const std::array<Point, 4> c{Point{d.x0, d.y0}, Point{d.x1, d.y0}, Point{d.x1, d.y1},
                                         Point{d.x0, d.y1}};
            for (int e = 0; e < 4; ++e) {
                const double t = Crossing(p.shape.a, p.shape.b, c[e], c[(e + 1) % 4]);
                if (t >= 0.0) cuts.push_back(t);
            }
        }
        std::sort(cuts.begin(), cuts.end());
        const double len = PieceLength(p);
        for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
            if ((cuts[i + 1] - cuts[i]) * len <= eps) continue;
            Piece q = p;
            q.shape.a = PieceAt(p, cuts[i]);
            q.shape.b = PieceAt(p, cuts[i + 1]);
            out.push_back(q);
        }
    }
    pieces = out;
}

// With a mirror about x = 0: the part of each piece in x >= 0 (a circle centred on the axis
// keeps its right half; the check has refused a circle that straddles the axis off-centre and
// a side that lies on it).
void KeepRightHalf(double eps, std::vector<Piece>& pieces) {
    std::vector<Piece> kept;
    for (Piece p : pieces) {
        if (p.shape.arc) {
            const double cx = p.shape.centre.x;
            if (cx + p.shape.radius <= eps) continue;
            if (std::fabs(cx) <= eps) {
                p.t_lo = 0.25;  // theta from -pi/2 to pi/2
                p.t_hi = 0.75;
            }
        } else {
            const double ax = p.shape.a.x;
            const double bx = p.shape.b.x;
            if (ax <= eps && bx <= eps) continue;
            if (ax < -eps || bx < -eps) {
                const double cut = -ax / (bx - ax);
                if (ax < bx) {
                    p.t_lo = cut;
                } else {
                    p.t_hi = cut;
                }
            }
        }
        kept.push_back(p);
    }
    pieces = kept;
}

// The size function of every piece: local feature size, growth away from singular points.
void Sample(Geometry& g) {
    auto& pieces = g.pieces;
    std::vector<std::vector<double>> lfs(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        Piece& p = pieces[i];
        if (p.shape.arc) {
            for (int k = 0; k <= kCircleSamples; ++k)
                p.sample_t.push_back(static_cast<double>(k) / kCircleSamples);
        } else {
            for (int k = 0; k <= 64; ++k)
                p.sample_t.push_back(k / 64.0);
            for (double t = 0.5 * 0.75; t > kSmallestStep; t *= 0.75) {
                p.sample_t.push_back(t);
                p.sample_t.push_back(1.0 - t);
            }
            std::sort(p.sample_t.begin(), p.sample_t.end());
        }
        const double len = PieceLength(p);
        for (double t : p.sample_t) {
            const Point x = PieceAt(p, t);
            double d = 1e300;
            for (std::size_t j = 0; j < pieces.size(); ++j) {
                if (j == i || (p.object >= 0 && pieces[j].object == p.object)) continue;
                d = std::min(d, PieceDistance(x, pieces[j]));
            }
            if (g.planes.kind != GroundPlanes::kNone) d = std::min(d, std::fabs(x.y));
            if (g.planes.kind == GroundPlanes::kTwo)
                d = std::min(d, std::fabs(g.planes.spacing - x.y));
            lfs[i].push_back(d);
            p.sample_end.push_back(p.shape.arc ? 1e300 : len * std::min(t, 1.0 - t));
        }
    }
    // Singular points: the ends of straight pieces, and clear minima of the feature size (the
    // closest approach of a wire to a wall, of two wires to each other).
    std::vector<Point> features;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        if (!p.shape.arc) {
            features.push_back(p.shape.a);
            features.push_back(p.shape.b);
        }
        const auto& f = lfs[i];
        const double top = *std::max_element(f.begin(), f.end());
        const std::size_t n = f.size();
        for (std::size_t k = 0; k < n; ++k) {
            const double before = k > 0 ? f[k - 1] : (p.shape.arc ? f[n - 2] : 1e300);
            const double after = k + 1 < n ? f[k + 1] : (p.shape.arc ? f[1] : 1e300);
            // On a straight piece only a dip below both ends counts (near its ends the
            // feature size is that of the corners).
            const bool dip = p.shape.arc || (f[k] < f.front() && f[k] < f.back());
            if (dip && f[k] < 0.7 * top && f[k] < before && f[k] < after)
                features.push_back(PieceAt(p, p.sample_t[k]));
        }
    }
    const double eps = 1e-9 * g.scale_mm;
    auto corner_scale = [&](Point end) {
        double d = 1e300;
        for (Point f : features) {
            const double e = Distance(end, f);
            if (e > eps) d = std::min(d, e);
        }
        return d;
    };
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        Piece& p = pieces[i];
        if (!p.shape.arc) {
            p.end_scale_a = corner_scale(p.shape.a);
            p.end_scale_b = corner_scale(p.shape.b);
        }
        const double cap = p.shape.arc ? p.shape.radius : PieceLength(p);
        for (std::size_t k = 0; k < p.sample_t.size(); ++k) {
            const Point x = PieceAt(p, p.sample_t[k]);
            double nearest = 1e300;
            for (Point f : features)
                nearest = std::min(nearest, Distance(x, f));
            p.sample_size.push_back(std::min(cap, std::max(lfs[i][k], kGrowth * nearest)));
            // Interfaces far from every conductor carry little charge: their panels may grow
            // with the distance from the nearest conductor.
            double conductor = 1e300;
            if (p.kind == PanelKind::kInterface)
                for (const Piece& q : pieces)
                    if (q.kind != PanelKind::kInterface)
                        conductor = std::min(conductor, PieceDistance(x, q));
            p.sample_far.push_back(
                p.kind == PanelKind::kInterface ? std::min(cap, kFarGrowth * conductor) : 0.0);
        }
    }
}

}  // namespace

double PermittivityAt(const CrossSection& section, Point p) {
    for (const auto& d : section.dielectrics)
        if (p.x > d.x0 && p.x < d.x1 && p.y > d.y0 && p.y < d.y1) return d.er;
    return section.background_er;
}

Geometry BuildGeometry(const CrossSection& s) {
    Geometry g;
    g.planes = {s.planes, s.plane_spacing_mm, s.mirror_x};
    g.scale_mm = Extent(s);
    const double eps = 1e-9 * g.scale_mm;
    int object = 0;
    for (const auto& r : s.rounds) {
        Piece p;
        p.shape.arc = true;
        p.shape.centre = r.centre;
        p.shape.radius = r.radius_mm;
        p.shape.theta0 = -kPi;
        p.shape.theta1 = kPi;
        p.net = r.net;
        p.object = object++;
        p.field_inside = r.field_inside;
        g.pieces.push_back(p);
    }
    for (const auto& poly : s.polygons) {
        const auto& v = poly.vertices;
        // The left of a -> b is the field side: outside a counter-clockwise polygon is right.
        const bool reverse = (SignedArea(v) > 0.0) != poly.field_inside;
        for (std::size_t i = 0; i < v.size(); ++i) {
            Point a = v[i];
            Point b = v[(i + 1) % v.size()];
            if (reverse) std::swap(a, b);
            g.pieces.push_back(Straight(a, b, PanelKind::kConductor, poly.net, object));
        }
        ++object;
    }
    for (const auto& st : s.strips)
        g.pieces.push_back(Straight(st.a, st.b, PanelKind::kStrip, st.net, object++));
    SplitAtDielectricEdges(s, eps, g.pieces);
    AddInterfaces(s, g.planes, eps, g.pieces);
    // The size functions come from the whole cross-section; with a mirror only the half
    // x >= 0 is then meshed.
    Sample(g);
    if (s.mirror_x) KeepRightHalf(eps, g.pieces);
    return g;
}

std::vector<Panel> MeshAt(const Geometry& g, const CrossSection& s, double alpha) {
    std::vector<Panel> panels;
    for (const Piece& p : g.pieces) {
        const double len = PieceLength(p);
        // The samples within the meshed part, with its ends.
        std::vector<double> ts;
        std::vector<double> dens;
        auto density_at_sample = [&](std::size_t k) {
            if (p.shape.arc) return len / (alpha * p.sample_size[k]);
            const double end = p.sample_t[k] < 0.5 ? p.end_scale_a : p.end_scale_b;
            const double graded = std::min(p.sample_size[k], kCornerGrowth * p.sample_end[k]);
            const double size = std::max({graded, alpha * alpha * end, p.sample_far[k]});
            return len / (alpha * size);
        };
        const std::vector<double>& st = p.sample_t;
        for (std::size_t k = 0; k < st.size(); ++k) {
            for (const double end : {p.t_lo, p.t_hi}) {
                if (k > 0 && st[k - 1] < end && st[k] > end) {
                    const double f = (end - st[k - 1]) / (st[k] - st[k - 1]);
                    ts.push_back(end);
                    dens.push_back((1 - f) * density_at_sample(k - 1) + f * density_at_sample(k));
                }
            }
            if (st[k] >= p.t_lo && st[k] <= p.t_hi) {
                ts.push_back(st[k]);
                dens.push_back(density_at_sample(k));
            }
        }
        std::vector<double> cumulative{0.0};
        for (std::size_t k = 1; k < ts.size(); ++k) {
            const double dt = ts[k] - ts[k - 1];
            cumulative.push_back(cumulative.back() + 0.5 * dt * (dens[k] + dens[k - 1]));
        }
        const int minimum = p.shape.arc ? static_cast<int>(std::ceil(8 * (p.t_hi - p.t_lo))) : 1;
        const int n = std::max(minimum, static_cast<int>(std::ceil(cumulative.back() - 0.2)));
        std::vector<double> cuts{p.t_lo};
        std::size_t k = 1;
        for (int i = 1; i < n; ++i) {
            const double target = cumulative.back() * i / n;
            while (cumulative[k] < target)
                ++k;
            const double f = (target - cumulative[k - 1]) / (cumulative[k] - cumulative[k - 1]);
            cuts.push_back(ts[k - 1] + f * (ts[k] - ts[k - 1]));
        }
        cuts.push_back(p.t_hi);
        for (int i = 0; i < n; ++i) {
            Panel panel;
            panel.kind = p.kind;
            panel.net = p.net;
            PanelShape& sh = panel.shape;
            if (p.shape.arc) {
                sh.arc = true;
                sh.centre = p.shape.centre;
                sh.radius = p.shape.radius;
                sh.theta0 = -kPi + 2.0 * kPi * cuts[i];
                sh.theta1 = -kPi + 2.0 * kPi * cuts[i + 1];
            } else {
                sh.a = PieceAt(p, cuts[i]);
                sh.b = PieceAt(p, cuts[i + 1]);
            }
            Finish(sh);
            if (p.field_inside) sh.normal = {-sh.normal.x, -sh.normal.y};
            const double delta = 1e-7 * sh.length;
            const Point m = sh.mid;
            const Point n_ = sh.normal;
            panel.er_plus = PermittivityAt(s, {m.x + delta * n_.x, m.y + delta * n_.y});
            panel.er_minus = PermittivityAt(s, {m.x - delta * n_.x, m.y - delta * n_.y});
            panels.push_back(panel);
        }
    }
    return panels;
}

}  // namespace quarven::field
