// Cross-sections the solver cannot resolve are refused with a message naming what is wrong,
// at once: no hang, no NaN, no crash.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "field/lines.h"
#include "field/solver.h"

namespace quarven::field {
namespace {

struct Refusal {
    std::string name;
    CrossSection section;
    std::string says;  // a part of the message
};

CrossSection Line(LineShape shape, LineDimensions d) { return LineCrossSection(shape, d); }

TEST(FieldRefusal, BadCrossSectionsAreRefusedWithAReason) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    CrossSection no_ground;
    no_ground.rounds.push_back({{0, 0}, 1, 1, false});
    CrossSection wall_cross = Line(LineShape::kSquareCoaxial, {3, 6, 0, 1});
    wall_cross.rounds[0].centre.x = 2.0;
    CrossSection outside = Line(LineShape::kCoaxial, {1, 3, 0, 1});
    outside.rounds[0].centre.x = 5.0;
    CrossSection overlap = Line(LineShape::kStripline, {1, 3, 0.1, 1});
    overlap.rounds.push_back({{0.4, 1.5}, 0.2, 0, false});
    const Refusal cases[] = {
        {"wires touching", Line(LineShape::kBalanced, {1, 1, 0, 1}), "touch"},
        {"wires overlapping", Line(LineShape::kBalanced, {1, 0.5, 0, 1}), "touch"},
        {"inner conductor filling the coax", Line(LineShape::kCoaxial, {2, 2, 0, 1}), "touch"},
        {"inner conductor through the square wall", wall_cross, "touch"},
        {"inner conductor outside the outer", outside, "outside"},
        {"wire crossing the plane", Line(LineShape::kWireOverPlane, {2, 0.5, 0, 1}), "plane"},
        {"wire touching the planes", Line(LineShape::kWireBetweenPlanes, {2, 1, 0, 1}), "plane"},
        {"track through the plane", Line(LineShape::kStripline, {1, 1, 1.5, 1}), "plane"},
        {"a wire inside the track", overlap, "touch"},
        {"track too thin", Line(LineShape::kMicrostrip, {2, 1.5, 1e-7, 4}), "1e-6"},
        {"wire too thin", Line(LineShape::kWireOverPlane, {1e-6, 30, 0, 1}), "1e-6"},
        {"not a number", Line(LineShape::kCoaxial, {nan, 3, 0, 1}), "finite"},
        {"infinite permittivity", Line(LineShape::kMicrostrip, {1, 1, 0.1, INFINITY}), "finite"},
        {"permittivity below 1", Line(LineShape::kStripline, {1, 3, 0.1, 0.5}), "permittivity"},
        {"nothing to ground", no_ground, "ground"},
        {"no conductor", CrossSection{}, "no conductor"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        const FieldResult r = Solve(c.section);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
    }
}

// A panel budget too small for the cross-section ends the refinement with a message, not a
// partial answer passed off as converged.
TEST(FieldRefusal, PanelBudgetTooSmall) {
    SolveOptions o;
    o.max_panels = 5;
    const FieldResult r = Solve(Line(LineShape::kMicrostrip, {1, 1, 0.1, 4}), o);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("panels"), std::string::npos);
}

}  // namespace
}  // namespace quarven::field
