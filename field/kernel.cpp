// Panel integrals of the 2-D Green's function. Straight panels near the evaluation point are
// integrated in closed form (the logarithmic potential and the field of a uniformly charged
// segment); far panels and arcs by Gauss-Legendre rules. The images of the planes are taken
// by reflecting the evaluation point, since a reflection maps the panel onto its image.
#include "field/kernel.h"

#include <cmath>
#include <numbers>

#include "field/geometry.h"

namespace quarven::field {
namespace {

constexpr double kPi = std::numbers::pi;
// A copy of a panel (the panel or an image) nearer than this many panel lengths is integrated
// in closed form or with the 8-point rule.
constexpr double kNearLengths = 4.0;

constexpr std::array<double, 4> kGauss8Node{0.1834346424956498, 0.5255324099163290,
                                            0.7966664774136267, 0.9602898564975363};
constexpr std::array<double, 4> kGauss8Weight{0.3626837833783620, 0.3137066458778873,
                                              0.2223810344533745, 0.1012285362903763};
constexpr double kGauss2Node = 0.5773502691896258;

Point ArcPoint(const PanelShape& p, double theta) {
    return {p.centre.x + p.radius * std::cos(theta), p.centre.y + p.radius * std::sin(theta)};
}

// Integral of ln|r - r'| over the segment a-b (Abramowitz and Stegun 4.1.50 integrated along
// the segment): with u, v the coordinates of r along and across the segment, the antiderivative
// of ln sqrt(x^2 + v^2) is x ln sqrt(x^2 + v^2) - x + v atan(x / v).
double SegmentLogIntegral(Point a, Point b, Point r) {
    const Point d = Sub(b, a);
    const double len = std::hypot(d.x, d.y);
    const Point t{d.x / len, d.y / len};
    const Point rel = Sub(r, a);
    const double u = Dot(rel, t);
    const double v = rel.y * t.x - rel.x * t.y;
    const double lo = -u;
    const double hi = len - u;
    auto xlog = [v](double x) {
        const double q = x * x + v * v;
        return q > 0.0 ? 0.5 * x * std::log(q) : 0.0;
    };
    // v (atan(hi / v) - atan(lo / v)) is |v| times the angle the segment subtends at r.
    const double angle = std::atan2(std::fabs(v) * len, lo * hi + v * v);
    return xlog(hi) - xlog(lo) - len + std::fabs(v) * angle;
}

// Field (times 2 pi) of the segment a-b of unit density at r: ln(r1 / r2) along the segment and
// the subtended angle across it; zero across for r on the segment's own line.
Point SegmentField(Point a, Point b, Point r) {
    const Point d = Sub(b, a);
    const double len = std::hypot(d.x, d.y);
    const Point t{d.x / len, d.y / len};
    const Point n{-t.y, t.x};
    const Point rel = Sub(r, a);
    const double u = Dot(rel, t);
    const double v = Dot(rel, n);
    const double lo = -u;
    const double hi = len - u;
    const double along = 0.5 * std::log((lo * lo + v * v) / (hi * hi + v * v));
    const double angle = std::atan2(std::fabs(v) * len, lo * hi + v * v);
    const double across = v > 0.0 ? angle : (v < 0.0 ? -angle : 0.0);
    return {along * t.x + across * n.x, along * t.y + across * n.y};
}

// Integral of ln|r - r'| over an arc panel seen from its own midpoint: the chord length is
// 2 R sin(phi / 2); ln(R phi) is integrated exactly and ln(sin(phi/2) / (phi/2)) by Gauss.
double ArcSelfLogIntegral(const PanelShape& p) {
    const double h = 0.5 * (p.theta1 - p.theta0);
    const double r = p.radius;
    double smooth = 0.0;
    for (int k = 0; k < 4; ++k) {
        for (int s : {-1, 1}) {
            const double phi = 0.5 * h * (1.0 + s * kGauss8Node[k]);
            smooth += 0.5 * h * kGauss8Weight[k] * std::log(std::sin(0.5 * phi) / (0.5 * phi));
        }
    }
    return 2.0 * r * (h * (std::log(r * h) - 1.0) + smooth);
}

// Free-space log integral of the panel at r, by the rule its distance calls for.
double FreeLog(const PanelShape& p, Point r, bool self) {
    if (self && p.arc) return ArcSelfLogIntegral(p);
    const bool near = Distance(r, p.mid) < kNearLengths * p.length;
    if (near && !p.arc) return SegmentLogIntegral(p.a, p.b, r);
    double sum = 0.0;
    if (near) {
        for (int k = 0; k < 8; ++k)
            sum += p.weight8[k] * 0.5 * std::log(Dot(Sub(r, p.gauss8[k]), Sub(r, p.gauss8[k])));
    } else {
        for (int k = 0; k < 2; ++k)
            sum += p.weight2[k] * 0.5 * std::log(Dot(Sub(r, p.gauss2[k]), Sub(r, p.gauss2[k])));
    }
    return sum;
}

// Free-space field (times 2 pi) of the panel at r.
Point FreeField(const PanelShape& p, Point r, bool self) {
    if (self && !p.arc) return {0.0, 0.0};
    const bool near = Distance(r, p.mid) < kNearLengths * p.length;
    if (near && !p.arc) return SegmentField(p.a, p.b, r);
    Point e{0.0, 0.0};
    auto add = [&](Point g, double w) {
        const Point d = Sub(r, g);
        const double q = Dot(d, d);
        e.x += w * d.x / q;
        e.y += w * d.y / q;
    };
    if (near) {
        for (int k = 0; k < 8; ++k)
            add(p.gauss8[k], p.weight8[k]);
    } else {
        for (int k = 0; k < 2; ++k)
            add(p.gauss2[k], p.weight2[k]);
    }
    return e;
}

// The closed form of the image series between planes at y = 0 and y = D (the potential of a
// line charge in a parallel-plate region, e.g. Smythe, Static and Dynamic Electricity, 4.13):
// G = -1/(4 pi) ln((sinh^2(pi dx / 2D) + sin^2(pi (y - y') / 2D)) /
//                  (sinh^2(pi dx / 2D) + sin^2(pi (y + y') / 2D))).
struct TwoPlaneTerms {
    double sh2 = 0.0, shch = 0.0, sd = 0.0, cd = 0.0, si = 0.0, ci = 0.0;
    bool far = false;  // |pi dx / 2D| so large that the kernel vanishes
};

TwoPlaneTerms TwoPlane(Point r, Point s, double spacing) {
    TwoPlaneTerms t;
    const double k = kPi / (2.0 * spacing);
    const double a = k * (r.x - s.x);
    if (std::fabs(a) > 300.0) {
        t.far = true;
        return t;
    }
    const double sh = std::sinh(a);
    t.sh2 = sh * sh;
    t.shch = sh * std::cosh(a);
    t.sd = std::sin(k * (r.y - s.y));
    t.cd = std::cos(k * (r.y - s.y));
    t.si = std::sin(k * (r.y + s.y));
    t.ci = std::cos(k * (r.y + s.y));
    return t;
}

double TwoPlaneGreen(Point r, Point s, double spacing) {
    const TwoPlaneTerms t = TwoPlane(r, s, spacing);
    if (t.far) return 0.0;
    return -std::log((t.sh2 + t.sd * t.sd) / (t.sh2 + t.si * t.si)) / (4.0 * kPi);
}

Point TwoPlaneGreenField(Point r, Point s, double spacing) {
    const TwoPlaneTerms t = TwoPlane(r, s, spacing);
    if (t.far) return {0.0, 0.0};
    const double pd = t.sh2 + t.sd * t.sd;
    const double pi = t.sh2 + t.si * t.si;
    const double c = 1.0 / (4.0 * spacing);
    return {c * t.shch * (t.si * t.si - t.sd * t.sd) / (pd * pi),
            c * (t.sd * t.cd / pd - t.si * t.ci / pi)};
}

// The reflections of the evaluation point that stand for the images of the planes.
Point MirrorLower(Point r) {
    return {r.x, -r.y};
}
Point MirrorUpper(Point r, double spacing) {
    return {r.x, 2.0 * spacing - r.y};
}
Point Reflect(Point e) {
    return {e.x, -e.y};
}

}  // namespace

void Finish(PanelShape& p) {
    auto fill = [&p](auto point_at, double lo, double hi, double jac) {
        const double half = 0.5 * (hi - lo);
        const double centre = 0.5 * (hi + lo);
        p.mid = point_at(centre);
        for (int s = 0; s < 2; ++s) {
            p.gauss2[s] = point_at(centre + (s == 0 ? -1.0 : 1.0) * kGauss2Node * half);
            p.weight2[s] = half * jac;
        }
        for (int k = 0; k < 4; ++k) {
            p.gauss8[2 * k] = point_at(centre - kGauss8Node[k] * half);
            p.gauss8[2 * k + 1] = point_at(centre + kGauss8Node[k] * half);
            p.weight8[2 * k] = p.weight8[2 * k + 1] = kGauss8Weight[k] * half * jac;
        }
    };
    if (p.arc) {
        p.length = p.radius * (p.theta1 - p.theta0);
        fill([&p](double th) { return ArcPoint(p, th); }, p.theta0, p.theta1, p.radius);
        const double th = 0.5 * (p.theta0 + p.theta1);
        p.normal = {std::cos(th), std::sin(th)};
    } else {
        const Point d = Sub(p.b, p.a);
        p.length = std::hypot(d.x, d.y);
        fill(
            [&p, d](double t) {
                return Point{p.a.x + t * d.x, p.a.y + t * d.y};
            },
            0.0, 1.0, p.length);
        p.normal = {-d.y / p.length, d.x / p.length};
    }
}

namespace {

// Between two planes a source at r stands with its images in y = 0 and y = d; the series over
// the images is singular at each copy that lies near the panel, so those are taken apart.
struct TwoPlaneCopies {
    Point lower;
    Point upper;
    bool near_direct = false;
    bool near_lower = false;
    bool near_upper = false;
    bool AnyNear() const { return near_direct || near_lower || near_upper; }
};

TwoPlaneCopies CopiesOf(const PanelShape& p, Point r, double d, bool self) {
    TwoPlaneCopies c;
    c.lower = MirrorLower(r);
    c.upper = MirrorUpper(r, d);
    c.near_direct = self || Distance(r, p.mid) < kNearLengths * p.length;
    c.near_lower = Distance(c.lower, p.mid) < kNearLengths * p.length;
    c.near_upper = Distance(c.upper, p.mid) < kNearLengths * p.length;
    return c;
}

double PanelPotentialOnce(const PanelShape& p, Point r, const Planes& planes, bool self) {
    const double scale = -1.0 / (2.0 * kPi);
    switch (planes.kind) {
        case GroundPlanes::kNone:
            return scale * FreeLog(p, r, self);
        case GroundPlanes::kOne:
            return scale * (FreeLog(p, r, self) - FreeLog(p, MirrorLower(r), false));
        case GroundPlanes::kTwo:
            break;
    }
    const double d = planes.spacing;
    const TwoPlaneCopies c = CopiesOf(p, r, d, self);
    if (!c.AnyNear()) {
        // Smooth over the panel: the closed form by Gauss, with 8 points on a long panel.
        double sum = 0.0;
        if (p.length * 8.0 > d) {
            for (int k = 0; k < 8; ++k)
                sum += p.weight8[k] * TwoPlaneGreen(r, p.gauss8[k], d);
        } else {
            for (int k = 0; k < 2; ++k)
                sum += p.weight2[k] * TwoPlaneGreen(r, p.gauss2[k], d);
        }
        return sum;
    }
    // Near a singular copy: that copy exactly, the remainder of the series by Gauss.
    double exact = 0.0;
    if (c.near_direct) exact += FreeLog(p, r, self);
    if (c.near_lower) exact -= FreeLog(p, c.lower, false);
    if (c.near_upper) exact -= FreeLog(p, c.upper, false);
    double rest = 0.0;
    for (int k = 0; k < 8; ++k) {
        const Point g = p.gauss8[k];
        double subtract = 0.0;
        if (c.near_direct) subtract += 0.5 * std::log(Dot(Sub(r, g), Sub(r, g)));
        if (c.near_lower) subtract -= 0.5 * std::log(Dot(Sub(c.lower, g), Sub(c.lower, g)));
        if (c.near_upper) subtract -= 0.5 * std::log(Dot(Sub(c.upper, g), Sub(c.upper, g)));
        rest += p.weight8[k] * (TwoPlaneGreen(r, g, d) - scale * subtract);
    }
    return scale * exact + rest;
}

Point PanelFieldOnce(const PanelShape& p, Point r, const Planes& planes, bool self) {
    const double scale = 1.0 / (2.0 * kPi);
    auto combine = [scale](Point direct, Point image) {
        return Point{scale * (direct.x - image.x), scale * (direct.y - image.y)};
    };
    switch (planes.kind) {
        case GroundPlanes::kNone: {
            const Point e = FreeField(p, r, self);
            return {scale * e.x, scale * e.y};
        }
        case GroundPlanes::kOne:
            return combine(FreeField(p, r, self), Reflect(FreeField(p, MirrorLower(r), false)));
        case GroundPlanes::kTwo:
            break;
    }
    const double d = planes.spacing;
    const TwoPlaneCopies c = CopiesOf(p, r, d, self);
    Point sum{0.0, 0.0};
    if (!c.AnyNear()) {
        const bool long_panel = p.length * 8.0 > d;
        const int n = long_panel ? 8 : 2;
        for (int k = 0; k < n; ++k) {
            const Point g = long_panel ? p.gauss8[k] : p.gauss2[k];
            const double w = long_panel ? p.weight8[k] : p.weight2[k];
            const Point e = TwoPlaneGreenField(r, g, d);
            sum.x += w * e.x;
            sum.y += w * e.y;
        }
        return sum;
    }
    Point exact{0.0, 0.0};
    auto add_exact = [&exact](Point e, double sign) {
        exact.x += sign * e.x;
        exact.y += sign * e.y;
    };
    if (c.near_direct) add_exact(FreeField(p, r, self), 1.0);
    if (c.near_lower) add_exact(Reflect(FreeField(p, c.lower, false)), -1.0);
    if (c.near_upper) add_exact(Reflect(FreeField(p, c.upper, false)), -1.0);
    for (int k = 0; k < 8; ++k) {
        const Point g = p.gauss8[k];
        Point e = TwoPlaneGreenField(r, g, d);
        auto remove = [&](Point from, double sign, bool reflect) {
            const Point dd = Sub(from, g);
            const double q = Dot(dd, dd);
            Point f{dd.x / q, dd.y / q};
            if (reflect) f = Reflect(f);
            e.x -= sign * scale * f.x;
            e.y -= sign * scale * f.y;
        };
        if (c.near_direct) remove(r, 1.0, false);
        if (c.near_lower) remove(c.lower, -1.0, true);
        if (c.near_upper) remove(c.upper, -1.0, true);
        sum.x += p.weight8[k] * e.x;
        sum.y += p.weight8[k] * e.y;
    }
    return {scale * exact.x + sum.x, scale * exact.y + sum.y};
}

}  // namespace

// The image of a panel in x -> -x seen from r is the panel seen from r's image.
double PanelPotential(const PanelShape& p, Point r, const Planes& planes, bool self) {
    double v = PanelPotentialOnce(p, r, planes, self);
    if (planes.mirror_x) v += PanelPotentialOnce(p, {-r.x, r.y}, planes, false);
    return v;
}

Point PanelField(const PanelShape& p, Point r, const Planes& planes, bool self) {
    Point e = PanelFieldOnce(p, r, planes, self);
    if (planes.mirror_x) {
        const Point m = PanelFieldOnce(p, {-r.x, r.y}, planes, false);
        e.x -= m.x;
        e.y += m.y;
    }
    return e;
}

void PlaneDensity(Point s, double x, const Planes& planes, double& lower, double& upper) {
    lower = 0.0;
    upper = 0.0;
    if (planes.kind == GroundPlanes::kOne) {
        // The image of a line charge at height y over a plane: sigma = -(1/pi) y / (dx^2 + y^2).
        const double dx = x - s.x;
        lower = -s.y / (kPi * (dx * dx + s.y * s.y));
    } else if (planes.kind == GroundPlanes::kTwo) {
        // Between planes D apart: sigma = -(1/2D) sin(pi y / D) / (cosh(pi dx / D) - cos(pi y /
        // D)), with cosh - cos written as 2 sinh^2 + 2 sin^2 of the half angles to avoid
        // cancellation.
        const double d = planes.spacing;
        const double k = kPi / d;
        const double a = 0.5 * k * (x - s.x);
        if (std::fabs(a) > 300.0) return;
        const double sh = std::sinh(a);
        auto density = [&](double y) {
            const double sn = std::sin(0.5 * k * y);
            return -std::sin(k * y) / (2.0 * d * (2.0 * sh * sh + 2.0 * sn * sn));
        };
        lower = density(s.y);
        upper = density(d - s.y);
    }
}

}  // namespace quarven::field
