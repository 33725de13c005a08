// The coplanar slot walls' capacitance at thin metal against the field solution: the
// capacitance that metal t thick adds to the slots of a coplanar waveguide in air (where the
// solver converges to 0.02 % even on metal 1/200 of the gap thick), over narrow and wide
// tracks, at t/S 0.002 to 0.02, the thin films of MMICs and thin-film boards.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "calc/lines/analysis.h"
#include "calc/lines/cpw.h"
#include "calc/lines_field/line_sections.h"

#ifndef QUARVEN_ACCURACY_STRIDE
#define QUARVEN_ACCURACY_STRIDE 1
#endif

namespace quarven::lines {
namespace {

// C/e0 of the line in air from its field impedance: Zo = eta0 / (C/e0) with Eeff = 1.
double AirCapacitance(const LineInput& in, const field::SolveOptions& options) {
    const FieldLine f = SolveLineField(LineKind::kCpw, in, options);
    EXPECT_TRUE(f.ok) << f.error;
    return static_cast<double>(kEta0) / f.line.even.zo_ohm;
}

bool PrintTable() {
    const char* value = std::getenv("QUARVEN_ACCURACY_TABLE");
    return value != nullptr && value[0] == '1';
}

// The walls' term against the field's C(t) - C(0): within 2.1 % measured over W/S 0.2 to 30
// at t/S 0.001 to 3 (the field at 0.1 % solver tolerance; at 0.05 % here the added
// capacitance agrees with that to 0.1 %), so 3 %.
TEST(CoplanarWalls, ThinMetalAgainstTheField) {
    field::SolveOptions options;
    options.tolerance_percent = 0.05;
    if (QUARVEN_ACCURACY_STRIDE > 1) options.fixed_level = 0;
    const float s = 0.1f;
    for (float w : {0.02f, 0.1f, 1.0f}) {
        const LineInput bare{w, s, 1.0f, 0.0f, 1.0f, 0.0f, 10.0f, 5.8e7f};
        const double c0 = AirCapacitance(bare, options);
        for (float ratio : {0.002f, 0.005f, 0.02f}) {
            LineInput in = bare;
            in.t_mm = ratio * s;
            const double added = AirCapacitance(in, options) - c0;
            const double formula = CoplanarWallCapacitance(w, s, in.t_mm);
            EXPECT_TRUE(std::isfinite(added));
            if (PrintTable()) {
                std::printf(
                    "cpw walls in air  W/S %5.2f t/S %5.3f  field %.5f  formula %.5f  %+6.2f %%\n",
                    w / s, ratio, added, formula, 100.0 * (formula / added - 1.0));
            }
            if (QUARVEN_ACCURACY_STRIDE > 1) continue;
            EXPECT_NEAR(formula / added, 1.0, 0.03) << "W/S " << w / s << " t/S " << ratio;
        }
    }
}

// On a substrate: the impedance that metal t/S = 0.01 thick takes away, Zo(t)/Zo(0), against
// the field's, on cross-sections where the solver converges to 0.3 % at that thickness (it
// does not on slots of 0.1 mm within its 3000 panels). Measured within 0.1 %; the metal
// lowers Zo by 0.8 to 2.1 % here, so a thickness term twice the field's fails the bound of
// 0.5 %.
TEST(CoplanarWalls, ThinMetalOnASubstrate) {
    struct Case {
        LineKind kind;
        float w, s, h;
    };
    constexpr Case kCases[] = {
        {LineKind::kCpw, 0.2f, 1.0f, 1.6f},
        {LineKind::kCpw, 1.0f, 1.0f, 0.25f},
        {LineKind::kGcpw, 0.2f, 0.3f, 1.6f},
        {LineKind::kGcpw, 1.0f, 1.0f, 0.25f},
    };
    field::SolveOptions options;
    options.tolerance_percent = 0.3;
    if (QUARVEN_ACCURACY_STRIDE > 1) options.fixed_level = 0;
    for (const Case& c : kCases) {
        const LineInput bare{c.w, c.s, c.h, 0.0f, 4.4f, 0.0f, 10.0f, 5.8e7f};
        LineInput thick = bare;
        thick.t_mm = 0.01f * c.s;
        const FieldLine f0 = SolveLineField(c.kind, bare, options);
        const FieldLine f = SolveLineField(c.kind, thick, options);
        ASSERT_TRUE(f0.ok && f.ok) << f0.error << f.error;
        const double field = static_cast<double>(f.line.even.zo_ohm) / f0.line.even.zo_ohm;
        const double formula = static_cast<double>(Analyse(c.kind, thick).even.zo_ohm) /
                               Analyse(c.kind, bare).even.zo_ohm;
        EXPECT_TRUE(std::isfinite(field));
        if (PrintTable()) {
            std::printf(
                "%-5s on Er 4.4  W %4.2f S %4.2f H %4.2f t/S 0.01  Zo(t)/Zo(0) field %.5f  "
                "formula %.5f  %+6.2f %%  (field %.2f %%)\n",
                std::string(LineKindName(c.kind)).c_str(), c.w, c.s, c.h, field, formula,
                100.0 * (formula / field - 1.0), f.error_estimate_percent);
        }
        if (QUARVEN_ACCURACY_STRIDE > 1) continue;
        EXPECT_TRUE(f.converged && f0.converged) << LineKindName(c.kind) << " W " << c.w;
        EXPECT_NEAR(formula / field, 1.0, 0.005) << LineKindName(c.kind) << " W " << c.w;
    }
}

}  // namespace
}  // namespace quarven::lines
