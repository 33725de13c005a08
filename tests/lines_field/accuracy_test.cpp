// The accuracy table: each line model against the field solution of the same cross-section
// (the boundary-element solver of field/, converged to 0.3 %), over a grid of narrow and wide
// tracks, close and far gaps or grounds, thin and thick metal and low and high permittivity,
// 36 cross-sections a type. Zo (and for a pair Zdiff = 2 Zodd and Zcomm = Zeven / 2) must lie
// within 1 % of the field where the model holds that, and within the error measured for it
// where it does not (stated per type below). QUARVEN_ACCURACY_TABLE=1 in the environment
// prints every row (tools/accuracy.sh).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "calc/lines/analysis.h"
#include "calc/lines_field/line_sections.h"

// Under the sanitizers the table checks memory, not accuracy: every QUARVEN_ACCURACY_STRIDE-th
// row, on the solver's coarsest mesh, with the figures required finite only.
#ifndef QUARVEN_ACCURACY_STRIDE
#define QUARVEN_ACCURACY_STRIDE 1
#endif
constexpr bool kMemoryOnly = QUARVEN_ACCURACY_STRIDE > 1;

namespace quarven::lines {
namespace {

struct Row {
    LineInput in;
    double tolerance_percent;  // 1, or the measured error of the model where it is worse
};

// The measured bounds (per cent, |formula / field - 1| of Zo, Zdiff and Zcomm, with a margin
// of the solver's 0.3 %), from tools/accuracy.sh:
// - cpw and gcpw with zero-thickness metal: within 1 % (0.5 % measured) while the slot's
//   outer edge W/2 + S lies within H; the coplanar waveguide's partial capacitances
//   (magnetic walls along the substrate's faces) leave up to 3.5 % where it lies beyond H (a
//   wide slot on a thin substrate).
// - cpw and gcpw with 35 um metal: within 1 % (0.5 % measured) while the slot's outer edge
//   lies within H, the slot walls' capacitance (parallel plates and the edges' widening)
//   giving Zo(t)/Zo(0) within 0.5 % (cpw) and 1.2 % (gcpw) of the field's; where it lies
//   beyond H the zero-thickness form's own error remains (up to 2.6 %, high).
// - gcpw: Ghione and Naldi's form hands over to the microstrip near S = H, where the line is
//   up to 1.3 % high.
// - coupled microstrip, zero thickness: within 1 % (0.6 % measured); with metal up to 5 % of
//   H: 1.5 % (1.2 % measured, the even mode of narrow tracks a little low).
// - coupled stripline, zero thickness: exact (Cohn); thick metal (up to t = b/20), narrow
//   and wide tracks alike: 2.5 % (the odd mode of close wide tracks, 2.5 % low).
constexpr double kThin = 1.0;
constexpr double kCoplanarWideSlot = 4.0;
constexpr double kCoplanarThickWideSlot = 2.9;
constexpr double kGroundedHandOver = 1.5;
constexpr double kCoupledMicrostripThick = 1.5;
constexpr double kStriplineThick = 2.8;

// Each permittivity in turn, shifted by one every third row, so that every one meets every
// thickness of the inner loops.
float PermittivityOf(int row) {
    constexpr std::array<float, 3> kPermittivities{{2.2f, 4.4f, 9.8f}};
    return kPermittivities[static_cast<std::size_t>((row + row / 3) % 3)];
}

std::vector<Row> CoplanarRows(bool grounded) {
    std::vector<Row> rows;
    int index = 0;
    for (float w : {0.2f, 1.0f, 3.0f}) {
        for (float s : {0.1f, 0.3f, 1.0f}) {
            for (float h : {0.25f, 1.6f}) {
                for (float t : {0.0f, 0.035f}) {
                    const float er = PermittivityOf(index++);
                    double tolerance = kThin;
                    if (t > 0.0f && 0.5f * w + s > h) tolerance = kCoplanarThickWideSlot;
                    if (!grounded && t == 0.0f && 0.5f * w + s > h) tolerance = kCoplanarWideSlot;
                    if (grounded && t == 0.0f && s > 0.5f * h && s < 2.5f * h)
                        tolerance = kGroundedHandOver;
                    rows.push_back({{w, s, h, t, er, 0.0f, 10.0f, 5.8e7f}, tolerance});
                }
            }
        }
    }
    return rows;
}

std::vector<Row> CoupledMicrostripRows() {
    std::vector<Row> rows;
    int index = 0;
    for (float u : {0.2f, 0.5f, 1.0f, 2.0f}) {
        for (float g : {0.1f, 0.3f, 1.0f}) {
            for (float t : {0.0f, 0.02f, 0.05f}) {
                const float er = PermittivityOf(index++);
                rows.push_back({{u, g, 1.0f, t, er, 0.0f, 10.0f, 5.8e7f},
                                t > 0.0f ? kCoupledMicrostripThick : kThin});
            }
        }
    }
    return rows;
}

std::vector<Row> CoupledStriplineRows() {
    std::vector<Row> rows;
    int index = 0;
    for (float w : {0.1f, 0.35f, 1.0f, 2.0f}) {
        for (float s : {0.1f, 0.3f, 1.0f}) {
            for (float t : {0.0f, 0.02f, 0.05f}) {
                const float er = PermittivityOf(index++);
                rows.push_back(
                    {{w, s, 1.0f, t, er, 0.0f, 10.0f, 5.8e7f}, t > 0.0f ? kStriplineThick : kThin});
            }
        }
    }
    return rows;
}

bool PrintTable() {
    const char* value = std::getenv("QUARVEN_ACCURACY_TABLE");
    return value != nullptr && value[0] == '1';
}

double Percent(float formula, float field) {
    return 100.0 * (static_cast<double>(formula) / field - 1.0);
}

void CheckTable(LineKind kind, const std::vector<Row>& rows) {
    ASSERT_GE(rows.size(), 30u);
    field::SolveOptions options;
    options.tolerance_percent = 0.3;
    if (kMemoryOnly) options.fixed_level = 0;
    double worst = 0.0;
    for (std::size_t i = 0; i < rows.size(); i += QUARVEN_ACCURACY_STRIDE) {
        const Row& row = rows[i];
        ASSERT_FALSE(FirstRefused(kind, row.in)) << LineKindName(kind) << " row " << i;
        const FieldLine field = SolveLineField(kind, row.in, options);
        ASSERT_TRUE(field.ok) << field.error;
        const LineResult formula = Analyse(kind, row.in);
        std::vector<double> errors{Percent(formula.even.zo_ohm, field.line.even.zo_ohm)};
        if (IsCoupled(kind)) {
            errors.push_back(Percent(formula.zdiff_ohm, field.line.zdiff_ohm));
            errors.push_back(Percent(formula.zcomm_ohm, field.line.zcomm_ohm));
        }
        for (double e : errors) {
            EXPECT_TRUE(std::isfinite(e));
            if (kMemoryOnly) continue;
            EXPECT_LE(std::fabs(e), row.tolerance_percent)
                << LineKindName(kind) << " W " << row.in.w_mm << " S " << row.in.s_mm << " H "
                << row.in.h_mm << " t " << row.in.t_mm << " Er " << row.in.er;
            worst = std::fmax(worst, std::fabs(e));
        }
        if (PrintTable()) {
            std::printf("%-18s W %5.2f S %5.2f H %5.2f t %5.3f Er %4.1f  field %8.3f",
                        std::string(LineKindName(kind)).c_str(), row.in.w_mm, row.in.s_mm,
                        row.in.h_mm, row.in.t_mm, row.in.er,
                        IsCoupled(kind) ? field.line.zdiff_ohm : field.line.even.zo_ohm);
            for (double e : errors)
                std::printf("  %+6.2f %%", e);
            std::printf("  (field %.2f %%)\n", field.error_estimate_percent);
        }
    }
    if (PrintTable())
        std::printf("%s: worst %.2f %%\n", std::string(LineKindName(kind)).c_str(), worst);
}

TEST(LinesAccuracy, Cpw) {
    CheckTable(LineKind::kCpw, CoplanarRows(false));
}
TEST(LinesAccuracy, Gcpw) {
    CheckTable(LineKind::kGcpw, CoplanarRows(true));
}
TEST(LinesAccuracy, CoupledMicrostrip) {
    CheckTable(LineKind::kCoupledMicrostrip, CoupledMicrostripRows());
}
TEST(LinesAccuracy, CoupledStripline) {
    CheckTable(LineKind::kCoupledStripline, CoupledStriplineRows());
}

}  // namespace
}  // namespace quarven::lines
