// The cross-sections of the eight line types: convergence at the default tolerance and at the
// extremes of each type's limits, the invariants of the solution (1/sqrt(Er) scaling of the
// homogeneous lines, mirror symmetry, 1 <= Eeff <= Er), and the size of the open boundaries.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "field/lines.h"
#include "field/solver.h"

namespace quarven::field {
namespace {

struct LineCase {
    std::string name;
    LineShape shape;
    LineDimensions d;
};

// Every type at its defaults and at the ends of its ratio range (B/A limits of the line
// constants; track widths 1/20 and 20 of the substrate; thick narrow striplines).
const LineCase kLines[] = {
    {"coaxial", LineShape::kCoaxial, {3, 6.903, 0, 1}},
    {"coaxial widest", LineShape::kCoaxial, {0.1, 78.5772, 0, 1}},
    {"square coaxial", LineShape::kSquareCoaxial, {3, 6.517, 0, 1}},
    {"square coaxial nearly filled", LineShape::kSquareCoaxial, {3, 3.1926, 0, 1}},
    {"square coaxial widest", LineShape::kSquareCoaxial, {0.1, 74.075, 0, 2.2}},
    {"trough", LineShape::kTrough, {3, 8.967, 0, 1}},
    {"trough at its lowest", LineShape::kTrough, {3, 5.91, 0, 2.1}},
    {"trough widest", LineShape::kTrough, {0.1, 67.2891, 0, 1}},
    {"balanced", LineShape::kBalanced, {3, 18.4, 0, 1}},
    {"balanced closest", LineShape::kBalanced, {1, 1.088069, 0, 1}},
    {"balanced widest", LineShape::kBalanced, {0.1, 208.013, 0, 1}},
    {"wire over plane", LineShape::kWireOverPlane, {2, 6.091, 0, 1}},
    {"wire over plane lowest", LineShape::kWireOverPlane, {1, 1.323622, 0, 1}},
    {"wire over plane highest", LineShape::kWireOverPlane, {1, 37.1033, 0, 1}},
    {"wire between planes", LineShape::kWireBetweenPlanes, {2, 9.568, 0, 1}},
    {"wire between planes lowest", LineShape::kWireBetweenPlanes, {1, 0.666667, 0, 1}},
    {"wire between planes highest", LineShape::kWireBetweenPlanes, {1, 25.3291, 0, 1}},
    {"stripline", LineShape::kStripline, {1.1904, 3, 0.035, 4.8}},
    {"stripline wide", LineShape::kStripline, {60, 3, 0.035, 4.8}},
    {"stripline narrow thick", LineShape::kStripline, {0.3, 3, 1.2, 4.8}},
    {"stripline thickest", LineShape::kStripline, {1.1904, 3, 2.25, 4.8}},
    {"microstrip", LineShape::kMicrostrip, {2.6474, 1.5, 0.035, 4.8}},
    {"microstrip narrow", LineShape::kMicrostrip, {0.1, 1.5, 0.035, 4.8}},
    {"microstrip 20 times the substrate", LineShape::kMicrostrip, {30, 1.5, 0.035, 4.8}},
    {"microstrip thick track", LineShape::kMicrostrip, {0.5, 1.5, 0.5, 10}},
};

// At the default tolerance each solution converges, and twice the resolution (one more
// level, about twice the panels) moves Zo and the loss by less than the tolerance (the loss by
// less than ten times it).
TEST(FieldLineSections, TwiceTheResolutionMovesZoLessThanTheTolerance) {
    for (const LineCase& c : kLines) {
        SCOPED_TRACE(c.name);
        const CrossSection x = LineCrossSection(c.shape, c.d);
        const FieldResult r = Solve(x);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_TRUE(r.solution.converged);
        SolveOptions finer;
        finer.fixed_level = r.solution.level + 1;
        const FieldResult f = Solve(x, finer);
        ASSERT_TRUE(f.ok) << f.error;
        EXPECT_GT(f.solution.panels, 3 * r.solution.panels / 2);
        EXPECT_LT(100.0 * std::fabs(f.solution.zo_ohm / r.solution.zo_ohm - 1.0), 0.1);
        EXPECT_LT(100.0 * std::fabs(f.solution.effective_er / r.solution.effective_er - 1.0), 0.1);
        ASSERT_TRUE(r.solution.has_loss);
        EXPECT_LT(100.0 * std::fabs(f.solution.loss_np_per_m_per_ohm /
                                        r.solution.loss_np_per_m_per_ohm -
                                    1.0),
                  1.0);
        EXPECT_GE(r.solution.effective_er, 1.0 - 1e-9);
        EXPECT_LE(r.solution.effective_er, c.d.er + 1e-9);
    }
}

// The homogeneous lines scale as 1/sqrt(Er) with Eeff = Er; the planar and trough lines keep
// Eeff between 1 and Er, and at Er = 1 it is 1.
TEST(FieldLineSections, PermittivityScalingAndBounds) {
    for (const LineCase& c : kLines) {
        SCOPED_TRACE(c.name);
        LineDimensions air = c.d;
        air.er = 1.0;
        LineDimensions filled = c.d;
        filled.er = 6.0;
        const FieldResult a = Solve(LineCrossSection(c.shape, air));
        const FieldResult e = Solve(LineCrossSection(c.shape, filled));
        ASSERT_TRUE(a.ok && e.ok);
        EXPECT_NEAR(a.solution.effective_er, 1.0, 1e-9);
        const bool open = c.shape == LineShape::kMicrostrip || c.shape == LineShape::kTrough;
        if (open) {
            EXPECT_GT(e.solution.effective_er, 1.0);
            EXPECT_LT(e.solution.effective_er, 6.0);
            // The inductance is that of the air-filled line.
            EXPECT_NEAR(e.solution.inductance_nh_per_m / a.solution.inductance_nh_per_m, 1.0, 2e-3);
        } else {
            EXPECT_NEAR(e.solution.effective_er, 6.0, 1e-9);
            EXPECT_NEAR(e.solution.zo_ohm * std::sqrt(6.0) / a.solution.zo_ohm, 1.0, 1e-9);
        }
    }
}

CrossSection Mirrored(CrossSection s) {
    for (auto& r : s.rounds) r.centre.x = -r.centre.x;
    for (auto& p : s.polygons)
        for (auto& v : p.vertices) v.x = -v.x;
    for (auto& st : s.strips) {
        st.a.x = -st.a.x;
        st.b.x = -st.b.x;
    }
    for (auto& d : s.dielectrics) {
        const double x0 = d.x0;
        d.x0 = -d.x1;
        d.x1 = -x0;
    }
    return s;
}

// A cross-section and its mirror image give the same solution; an off-centre track on a
// substrate and a pair of unequal wires are not symmetric in themselves.
TEST(FieldLineSections, MirrorImageGivesTheSameSolution) {
    CrossSection track = LineCrossSection(LineShape::kMicrostrip, {1.0, 1.0, 0.1, 4.0});
    for (auto& v : track.polygons[0].vertices) v.x += 2.0;
    CrossSection wires;
    wires.rounds = {{{-1.0, 0.5}, 0.4, 1, false}, {{0.7, 0.0}, 0.25, 0, false}};
    for (const CrossSection& s : {track, wires}) {
        const FieldResult a = Solve(s);
        const FieldResult b = Solve(Mirrored(s));
        ASSERT_TRUE(a.ok && b.ok);
        EXPECT_NEAR(a.solution.zo_ohm / b.solution.zo_ohm, 1.0, 1e-4);
        EXPECT_NEAR(a.solution.effective_er / b.solution.effective_er, 1.0, 1e-4);
        EXPECT_NEAR(a.solution.loss_np_per_m_per_ohm / b.solution.loss_np_per_m_per_ohm, 1.0, 1e-3);
    }
}

// The microstrip's substrate is wide enough: doubling its margin beyond the track moves Zo by
// less than 0.01 %, for a narrow and for a wide track.
TEST(FieldLineSections, MicrostripSubstrateIsWideEnough) {
    for (const LineDimensions d : {LineDimensions{0.1, 1.5, 0.035, 4.8}, LineDimensions{30, 1.5, 0.035, 4.8}}) {
        const CrossSection built = LineCrossSection(LineShape::kMicrostrip, d);
        CrossSection wider = built;
        ASSERT_EQ(wider.dielectrics.size(), 1u);
        const double margin = kMicrostripSubstrateMargin * d.b_mm;
        wider.dielectrics[0].x0 -= margin;
        wider.dielectrics[0].x1 += margin;
        SolveOptions o;
        o.fixed_level = 2;
        const FieldResult a = Solve(built, o);
        const FieldResult b = Solve(wider, o);
        ASSERT_TRUE(a.ok && b.ok);
        EXPECT_LT(100.0 * std::fabs(a.solution.zo_ohm / b.solution.zo_ohm - 1.0), 0.01) << d.a_mm;
    }
}

// Coupled lines: a symmetric pair of microstrips driven even and odd. The odd mode has the
// lower impedance and the lower effective permittivity, and the Maxwell matrix is symmetric.
TEST(FieldLineSections, EvenAndOddModesOfACoupledPair) {
    CrossSection s;
    s.planes = GroundPlanes::kOne;
    s.dielectrics.push_back({-20, 0, 20, 1.0, 4.4});
    s.polygons.push_back(RectangleConductor(-1.1, 1.0, 1.0, 0.035, 1));
    s.polygons.push_back(RectangleConductor(0.1, 1.0, 1.0, 0.035, 2));
    s.potentials = {1.0, 1.0};
    const FieldResult even = Solve(s);
    s.potentials = {1.0, -1.0};
    const FieldResult odd = Solve(s);
    ASSERT_TRUE(even.ok && odd.ok);
    EXPECT_GT(even.solution.zo_ohm, odd.solution.zo_ohm);
    EXPECT_GT(even.solution.effective_er, odd.solution.effective_er);
    const auto& c = even.solution.capacitance_matrix;
    ASSERT_EQ(c.size(), 4u);
    EXPECT_NEAR(c[1] / c[2], 1.0, 1e-3);
    EXPECT_LT(c[1], 0.0);
    // The even mode's per-line capacitance is C11 + C12, the odd mode's C11 - C12.
    EXPECT_NEAR(even.solution.capacitance_pf_per_m / (c[0] + c[1]), 1.0, 1e-9);
    EXPECT_NEAR(odd.solution.capacitance_pf_per_m / (c[0] - c[1]), 1.0, 2e-3);
}

}  // namespace
}  // namespace quarven::field
