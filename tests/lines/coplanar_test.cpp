// The coplanar waveguide and the grounded coplanar waveguide: the limits the grounded line
// must tend to, the bounds a conductor added sets, thickness, and the loss rule's arithmetic.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "calc/lines/conductor_loss.h"
#include "calc/lines/cpw.h"
#include "calc/lines/gcpw.h"
#include "calc/lines/microstrip_single.h"
#include "support/reference_formulas.h"

namespace quarven::lines {
namespace {

// The microstrip of the tests' own copy of Hammerstad and Jensen (which holds eta0 as the
// single 376.99112 and pi as 3.1415927), rescaled to the exact eta0.
long double ReferenceMicrostripZo(float w, float h, float t, float er) {
    const auto line = reference::MicrostripStatic(w / h, w, h, t, er, 1.0f);
    return line.zo * (kEta0 / 376.99112L);
}

struct Section {
    float w;
    float s;
    float h;
    float t;
    float er;
};

// As its gaps grow, the grounded line is the microstrip of its track: S = 100 H, the
// widest gap its limits allow, leaves the grounds a share of exp(-100 pi) of the field.
TEST(Gcpw, TendsToMicrostripAsTheGapsGrow) {
    const std::array<Section, 6> cases{{
        {2.6474f, 150.0f, 1.5f, 0.035f, 4.8f},
        {0.1f, 150.0f, 1.5f, 0.035f, 4.8f},
        {10.0f, 100.0f, 1.0f, 0.001f, 2.2f},
        {0.3f, 25.4f, 0.254f, 0.017f, 9.8f},
        {1.0f, 100.0f, 1.0f, 0.1f, 1.0f},
        {0.05f, 20.0f, 0.2f, 0.002f, 12.9f},
    }};
    for (const Section& c : cases) {
        const CoplanarStatic line = GcpwStatic(c.w, c.s, c.h, c.t, c.er);
        EXPECT_NEAR(line.zo / ReferenceMicrostripZo(c.w, c.h, c.t, c.er), 1.0L, 2e-6L)
            << "W " << c.w << " H " << c.h << " t " << c.t << " Er " << c.er;
    }
}

// As its substrate grows thick, the grounded line is the coplanar waveguide (the plane's
// pull vanishes as 1 / ln H; at H = 1e4 (W + 2S) the two agree to better than 1e-6 in the
// cases here, and closely already at H = 10 (W + 2S)).
TEST(Gcpw, TendsToCoplanarWaveguideAsTheSubstrateGrows) {
    const std::array<Section, 5> cases{{
        {1.0f, 0.5f, 0.0f, 0.0f, 4.4f},
        {0.2f, 0.1f, 0.0f, 0.0f, 9.8f},
        {3.0f, 0.2f, 0.0f, 0.035f, 3.0f},
        {0.5f, 1.0f, 0.0f, 0.01f, 2.2f},
        {1.0f, 0.05f, 0.0f, 0.0f, 1.0f},
    }};
    for (const Section& c : cases) {
        for (long double scale : {10.0L, 1e4L}) {
            const long double h = scale * (c.w + 2.0L * c.s);
            const CoplanarStatic grounded = GcpwStatic(c.w, c.s, h, c.t, c.er);
            const CoplanarStatic open = CpwStatic(c.w, c.s, h, c.t, c.er);
            EXPECT_NEAR(grounded.zo / open.zo, 1.0L, scale > 100.0L ? 1e-6L : 0.02L)
                << "W " << c.w << " S " << c.s << " H/(W+2S) " << scale;
            EXPECT_LE(grounded.zo, open.zo * (1.0L + 1e-12L));
        }
    }
}

// A conductor added never lowers a capacitance: the grounded line is at most the impedance of
// the coplanar waveguide (no plane) and of the microstrip (no grounds) of the same section,
// and adding metal thickness lowers the impedance of both coplanar types.
TEST(Gcpw, NeverAboveItsParts) {
    for (float w : {0.1f, 0.5f, 1.0f, 3.0f, 10.0f}) {
        for (float s : {0.05f, 0.2f, 1.0f, 3.0f}) {
            for (float er : {1.0f, 4.4f, 12.9f}) {
                const CoplanarStatic g = GcpwStatic(w, s, 1.0L, 0.0L, er);
                const CoplanarStatic c = CpwStatic(w, s, 1.0L, 0.0L, er);
                const long double m = MicrostripStaticLine(w, 0.0L, er).zo;
                EXPECT_LE(g.zo, c.zo * (1.0L + 1e-12L)) << w << " " << s << " " << er;
                EXPECT_LE(g.zo, m * (1.0L + 1e-12L)) << w << " " << s << " " << er;
                EXPECT_GT(g.effective_er, 1.0L - 1e-12L);
                EXPECT_LT(g.effective_er, er + 1e-12L);
                EXPECT_LT(GcpwStatic(w, s, 1.0L, 0.01L, er).zo, g.zo);
                EXPECT_LT(CpwStatic(w, s, 1.0L, 0.01L, er).zo, c.zo);
            }
        }
    }
}

// On a substrate of finite height the coplanar line's permittivity lies between 1 and the
// half-space's (Er + 1)/2, and rises towards it as the substrate grows (at H = 100 b the
// moduli k1 and k0 differ by (pi b / 2H)^2 / 6 relative, 4e-5).
TEST(Cpw, FiniteSubstrateFillsTowardsTheHalfSpace) {
    long double last = 1.0L;
    for (long double h : {0.05L, 0.2L, 1.0L, 5.0L, 50.0L}) {
        const CoplanarStatic line = CpwStatic(0.5L, 0.2L, h, 0.0L, 9.8L);
        EXPECT_GT(line.effective_er, last) << h;
        EXPECT_LT(line.effective_er, 5.4L) << h;
        last = line.effective_er;
    }
    EXPECT_NEAR(last / 5.4L, 1.0L, 4e-5L);
}

// Thin metal: the walls' capacitance tends to 0 like (t/S) ln(S/t), an edge t thick holding
// the charge of a bare edge moved out by (t / 2 pi) ln(L / t) (Wheeler 1977). So
// (C/e0)/(t/S) grows by (Da + Db) / 2 pi for each factor e by which t falls, Da + Db being the
// slots' sensitivity S (dC0/da - dC0/db) of C0 = 4 K(k)/K(k') in air, k = a/b: by Legendre's
// relation d(K/K')/dk = pi / (2 k k'^2 K(k')^2), so Da + Db = 4 S (a + b) / b^2 of that.
// Thick metal: the parallel plates 2 t/S plus a fringe that tends to a constant.
TEST(CoplanarWalls, ThinAndThickLimits) {
    for (long double w : {0.2L, 1.0L, 3.0L, 30.0L}) {
        const long double s = 1.0L;
        const long double a = w / 2.0L;
        const long double b = a + s;
        const long double k = a / b;
        const long double k2c = 1.0L - k * k;
        const long double kc = std::comp_ellint_1(std::sqrt(k2c));
        const long double sensitivity =
            4.0L * s * (a + b) / (b * b) * kPi / (2.0L * k * k2c * kc * kc);
        const long double thin = 1e-7L;
        const long double thinner = 1e-8L;
        const long double growth = (CoplanarWallCapacitance(w, s, thinner) / thinner -
                                    CoplanarWallCapacitance(w, s, thin) / thin) /
                                   std::log(thin / thinner);
        EXPECT_NEAR(growth / (sensitivity / (2.0L * kPi)), 1.0L, 1e-3L) << "W/S " << w;
        EXPECT_LT(CoplanarWallCapacitance(w, s, 1e-9L), 1e-7L) << "W/S " << w;
        EXPECT_EQ(CoplanarWallCapacitance(w, s, 0.0L), 0.0L);
        const long double fringe = CoplanarWallCapacitance(w, s, 100.0L) - 200.0L;
        const long double far_fringe = CoplanarWallCapacitance(w, s, 1000.0L) - 2000.0L;
        EXPECT_GT(fringe, 0.0L) << "W/S " << w;
        EXPECT_NEAR(far_fringe / fringe, 1.0L, 1e-2L) << "W/S " << w;
    }
}

// Wheeler's rule in its own units: for a made-up air impedance Z = 50 + 10 S + 20 H (ohm,
// mm) on a line over one plane, a recession dn widens S by 2 dn and H by 2 dn, so
// dZ/dn = 60 ohm/mm; alpha = Rs / (2 eta0 Zo) dZ/dn with Rs = sqrt(pi f mu0 / sigma).
TEST(WheelerConductorLoss, UnitsOfTheRule) {
    const LineInput in{1.0f, 0.5f, 1.0f, 0.035f, 4.4f, 0.0f, 1000.0f, 5.8e7f};
    const ModePair loss =
        WheelerConductorLoss(in, {50.0L, 25.0L}, 1, [](Real, Real s, Real h, Real) -> ModePair {
            const Real z = 50.0L + 10.0L * s + 20.0L * h;
            return {z, z};
        });
    const long double rs = std::sqrt(kPi * 1e9L * 4e-7L * kPi / 5.8e7L);
    const long double expected = rs / (2.0L * 376.730313461770655L * 50.0L) * 60000.0L;
    EXPECT_NEAR(loss.even / expected, 1.0L, 1e-9L);
    EXPECT_NEAR(loss.odd / (2.0L * expected), 1.0L, 1e-9L);
}

}  // namespace
}  // namespace quarven::lines
