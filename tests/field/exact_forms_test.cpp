// The field solver against closed forms that are exact for their cross-sections: Zo of the
// coaxial line, the balanced pair, the wire over a plane, the zero-thickness stripline and
// the zero-thickness coplanar waveguide on a dielectric half-space, and the conductor loss of
// the coaxial line, the balanced pair and the wire over a plane (proximity effect included).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "field/lines.h"
#include "field/solver.h"

namespace quarven::field {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kEta0 = 376.730313;  // ohm, the free-space impedance

// The complete elliptic integral of the first kind by the arithmetic-geometric mean:
// K(k) = pi / (2 AGM(1, sqrt(1 - k^2))) (Abramowitz and Stegun 17.6).
double EllipticK(double k) {
    double a = 1.0;
    double g = std::sqrt(1.0 - k * k);
    for (int i = 0; i < 40 && std::fabs(a - g) > 1e-16 * a; ++i) {
        const double next = 0.5 * (a + g);
        g = std::sqrt(a * g);
        a = next;
    }
    return kPi / (2.0 * a);
}

FieldSolution SolveOk(const CrossSection& s) {
    const FieldResult r = Solve(s);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.solution.converged);
    return r.solution;
}

struct ZoCase {
    std::string name;
    LineShape shape;
    LineDimensions d;
    double exact_ohm;
};

// Zo within 0.1 % of the exact form (the solver's target; the error is far smaller).
TEST(FieldExactForms, ZoOfTheLinesWithExactForms) {
    const double z60 = kEta0 / (2.0 * kPi);
    const auto strip_zero_t = [](double w, double b, double er) {
        // Cohn: Zo = eta0 / (4 sqrt(Er)) K(k) / K(k'), k = sech(pi W / 2b), k' = tanh(pi W / 2b).
        const double k = 1.0 / std::cosh(kPi * w / (2.0 * b));
        const double kp = std::tanh(kPi * w / (2.0 * b));
        return kEta0 / (4.0 * std::sqrt(er)) * EllipticK(k) / EllipticK(kp);
    };
    const ZoCase cases[] = {
        {"coaxial 3/6.903", LineShape::kCoaxial, {3, 6.903, 0, 1}, z60 * std::log(6.903 / 3)},
        {"coaxial Er 2.1", LineShape::kCoaxial, {1, 10, 0, 2.1}, z60 / std::sqrt(2.1) * std::log(10.0)},
        {"coaxial nearly filled", LineShape::kCoaxial, {1, 1.0512711, 0, 1}, z60 * std::log(1.0512711)},
        {"balanced 3/18.4", LineShape::kBalanced, {3, 18.4, 0, 1}, 2 * z60 * std::acosh(18.4 / 3)},
        {"balanced close", LineShape::kBalanced, {1, 1.2, 0, 1}, 2 * z60 * std::acosh(1.2)},
        {"balanced closest", LineShape::kBalanced, {1, 1.088069, 0, 1}, 2 * z60 * std::acosh(1.088069)},
        {"wire over plane", LineShape::kWireOverPlane, {2, 6.091, 0, 1}, z60 * std::acosh(2 * 6.091 / 2)},
        {"wire over plane lowest", LineShape::kWireOverPlane, {1, 1.323622, 0, 2.2},
         z60 / std::sqrt(2.2) * std::acosh(2 * 1.323622)},
        {"stripline t 0, W/b 1", LineShape::kStripline, {3, 3, 0, 4.8}, strip_zero_t(3, 3, 4.8)},
        {"stripline t 0, narrow", LineShape::kStripline, {0.3, 3, 0, 1}, strip_zero_t(0.3, 3, 1)},
        {"stripline t 0, wide", LineShape::kStripline, {15, 3, 0, 2}, strip_zero_t(15, 3, 2)},
    };
    for (const ZoCase& c : cases) {
        SCOPED_TRACE(c.name);
        const FieldSolution s = SolveOk(LineCrossSection(c.shape, c.d));
        EXPECT_NEAR(s.zo_ohm / c.exact_ohm, 1.0, 1e-3);
        EXPECT_LT(s.error_estimate_percent, 0.1);
    }
}

// Zero-thickness coplanar waveguide in the plane of a dielectric half-space: the field is that
// of the same conductors in air, so Eeff = (Er + 1) / 2 exactly, and Zo follows from the
// conformal map of coplanar strips with grounds of finite width G (Veyres and Fouad Hanna,
// Int. J. Electronics 48, 1980): k = (a / b) sqrt((1 - b^2/c^2) / (1 - a^2/c^2)) with a = W/2,
// b = W/2 + S, c = b + G, Zo = eta0 / (4 sqrt(Eeff)) K(k') / K(k); for G -> infinity k = W / (W + 2S).
TEST(FieldExactForms, CoplanarWaveguideOnAHalfSpace) {
    struct Case {
        double w, s, g, er;
    };
    for (const Case c : {Case{1.0, 0.5, 4.0, 4.0}, Case{0.4, 0.1, 3.0, 9.8}, Case{2.0, 1.0, 6.0, 2.2}}) {
        const double a = 0.5 * c.w, b = a + c.s, e = b + c.g;
        const double k = (a / b) * std::sqrt((1 - b * b / (e * e)) / (1 - a * a / (e * e)));
        const double eeff = 0.5 * (c.er + 1.0);
        const double exact = kEta0 / (4.0 * std::sqrt(eeff)) * EllipticK(std::sqrt(1 - k * k)) / EllipticK(k);
        CrossSection x;
        x.strips = {{{-a, 0}, {a, 0}, 1}, {{b, 0}, {e, 0}, 0}, {{-e, 0}, {-b, 0}, 0}};
        // The half-space, a hundred times the structure's size: its edges are out of reach.
        const double far = 100.0 * e;
        x.dielectrics.push_back({-far, -far, far, 0.0, c.er});
        const FieldSolution s = SolveOk(x);
        EXPECT_NEAR(s.zo_ohm / exact, 1.0, 1e-3) << c.w << " " << c.s;
        EXPECT_NEAR(s.effective_er / eeff, 1.0, 1e-4);
    }
}

struct LossCase {
    std::string name;
    LineShape shape;
    LineDimensions d;
    double exact_np_per_m_per_ohm;
};

// Conductor loss per ohm of surface resistance within 1 % of the exact forms (lengths in m):
// coaxial alpha = Rs (1/A + 1/B) / (2 pi Zo) with diameters A and B; two wires of diameter d,
// spacing D, x = D/d: alpha = Rs x / (pi d Zo sqrt(x^2 - 1)) (Wheeler's rule on acosh); a wire
// at height h over a plane, x = 2h/d: alpha = Rs (1 + x) / (2 pi d Zo sqrt(x^2 - 1)), the
// plane's share included.
TEST(FieldExactForms, ConductorLossOfRoundConductors) {
    const double z60 = kEta0 / (2.0 * kPi);
    auto coax = [z60](double a, double b) {
        return (1e3 / a + 1e3 / b) / (2.0 * kPi * z60 * std::log(b / a));
    };
    auto pair = [z60](double d, double spacing) {
        const double x = spacing / d;
        return 1e3 * x / (kPi * d * 2 * z60 * std::acosh(x) * std::sqrt(x * x - 1));
    };
    auto over_plane = [z60](double d, double h) {
        const double x = 2.0 * h / d;
        return 1e3 * (1 + x) / (2 * kPi * d * z60 * std::acosh(x) * std::sqrt(x * x - 1));
    };
    const LossCase cases[] = {
        {"coaxial", LineShape::kCoaxial, {3, 6.903, 0, 1}, coax(3, 6.903)},
        {"balanced far", LineShape::kBalanced, {3, 18.4, 0, 1}, pair(3, 18.4)},
        {"balanced B/A 2", LineShape::kBalanced, {1, 2, 0, 1}, pair(1, 2)},
        {"balanced B/A 1.2", LineShape::kBalanced, {1, 1.2, 0, 1}, pair(1, 1.2)},
        {"wire over plane", LineShape::kWireOverPlane, {2, 6.091, 0, 1}, over_plane(2, 6.091)},
        {"wire over plane low", LineShape::kWireOverPlane, {1, 1.4, 0, 1}, over_plane(1, 1.4)},
    };
    for (const LossCase& c : cases) {
        SCOPED_TRACE(c.name);
        const FieldSolution s = SolveOk(LineCrossSection(c.shape, c.d));
        ASSERT_TRUE(s.has_loss);
        EXPECT_NEAR(s.loss_np_per_m_per_ohm / c.exact_np_per_m_per_ohm, 1.0, 0.01);
    }
}

// Wheeler's rule itself, for lines with no closed form: the surface integral the solver uses
// against the change of the air-filled Zo when every conductor surface recedes by delta,
// alpha = Rs dZo_air/dn / (2 Zo eta0), computed by a central difference of two solutions.
TEST(FieldExactForms, LossAgreesWithTheIncrementalInductanceOfTheAirLine) {
    struct Case {
        std::string name;
        LineShape shape;
        LineDimensions d;
        // The dimensions when every surface recedes by delta (mm).
        LineDimensions (*recede)(LineDimensions, double);
    };
    const Case cases[] = {
        {"wire between planes", LineShape::kWireBetweenPlanes, {1, 0.8, 0, 1},
         [](LineDimensions d, double e) { return LineDimensions{d.a_mm - 2 * e, d.b_mm + e, 0, 1}; }},
        {"thick stripline", LineShape::kStripline, {1.2, 3, 0.4, 1},
         [](LineDimensions d, double e) {
             return LineDimensions{d.a_mm - 2 * e, d.b_mm + 2 * e, d.t_mm - 2 * e, 1};
         }},
        {"square coaxial", LineShape::kSquareCoaxial, {3, 4.5, 0, 1},
         [](LineDimensions d, double e) { return LineDimensions{d.a_mm - 2 * e, d.b_mm + 2 * e, 0, 1}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FieldSolution s = SolveOk(LineCrossSection(c.shape, c.d));
        const double delta = 1e-3 * c.d.a_mm;
        SolveOptions fine;
        fine.fixed_level = s.level + 1;
        const FieldResult out = Solve(LineCrossSection(c.shape, c.recede(c.d, delta)), fine);
        const FieldResult in = Solve(LineCrossSection(c.shape, c.recede(c.d, -delta)), fine);
        ASSERT_TRUE(out.ok && in.ok);
        const double dz_per_mm = (out.solution.zo_ohm - in.solution.zo_ohm) / (2 * delta);
        const double wheeler = 1e3 * dz_per_mm / (2.0 * s.zo_ohm * kEta0);
        EXPECT_NEAR(s.loss_np_per_m_per_ohm / wheeler, 1.0, 0.01);
    }
}

}  // namespace
}  // namespace quarven::field
