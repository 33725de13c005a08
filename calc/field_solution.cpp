// The line's inputs as a field cross-section, and the comparison with the formula.
#include "calc/field_solution.h"

#include <cmath>
#include <cstdio>

#include "field/lines.h"

namespace quarven::calc {
namespace {

constexpr double kDbPerNeper = 8.685889638065037;  // 20 / ln 10
constexpr double kLightSpeed = 299792458.0;        // m/s

double DiffPercent(double formula, double field) {
    return 100.0 * (formula / field - 1.0);
}

}  // namespace

// LineShape lists the TEM types in the program's order.
field::LineShape FieldShape(LineType type) {
    return static_cast<field::LineShape>(Index(type));
}

field::LineDimensions FieldDimensions(const Engine& engine) {
    const LineType type = engine.edit.line_type;
    const ParameterTable& p = engine.parameters;
    field::LineDimensions d;
    d.a_mm = Input(p, type, row::kDimensionA);
    d.b_mm = Input(p, type, row::kDimensionB);
    d.t_mm = IsPlanar(type) ? Input(p, type, row::kThickness) : 0.0;
    d.er = Input(p, type, row::kPermittivity);
    return d;
}

FieldFigures SolveField(const Engine& engine, double tolerance_percent) {
    FieldFigures f;
    const LineType type = engine.edit.line_type;
    if (IsWaveguide(type)) {
        f.error = "the waveguide has no TEM field solution";
        return f;
    }
    const ParameterTable& p = engine.parameters;
    const field::LineDimensions d = FieldDimensions(engine);
    field::SolveOptions options;
    options.tolerance_percent = tolerance_percent;
    const field::FieldResult r =
        field::Solve(field::LineCrossSection(FieldShape(type), d), options);
    if (!r.ok) {
        // The message names the inputs the cross-section was built from.
        char dims[160];
        if (IsPlanar(type)) {
            std::snprintf(dims, sizeof dims, " (A %g mm, B %g mm, t %g mm, Er %g)", d.a_mm, d.b_mm,
                          d.t_mm, d.er);
        } else {
            std::snprintf(dims, sizeof dims, " (A %g mm, B %g mm, Er %g)", d.a_mm, d.b_mm, d.er);
        }
        f.error = "no field solution: " + r.error + dims;
        return f;
    }
    f.solved = true;
    f.solution = r.solution;
    const bool microstrip = type == LineType::kMicrostrip;
    f.formula_zo_ohm = microstrip ? engine.work.static_zo : Input(p, type, row::kZo);
    f.formula_effective_er = microstrip ? engine.work.static_effective_er : d.er;
    f.formula_conductor_loss_db_per_m = engine.work.conductor_loss * 1000.0 * kDbPerNeper;
    f.conductor_loss_db_per_m =
        field::ConductorLossNpPerM(r.solution, engine.work.surface_resistance) * kDbPerNeper;
    f.zo_diff_percent = DiffPercent(f.formula_zo_ohm, r.solution.zo_ohm);
    f.effective_er_diff_percent = DiffPercent(f.formula_effective_er, r.solution.effective_er);
    // The formula's C and L follow from its Zo and effective permittivity as the screen's do:
    // C = sqrt(Eeff) / (c Zo), L = Zo sqrt(Eeff) / c.
    const double root = std::sqrt(f.formula_effective_er);
    const double formula_c_pf = 1e12 * root / (kLightSpeed * f.formula_zo_ohm);
    const double formula_l_nh = 1e9 * f.formula_zo_ohm * root / kLightSpeed;
    f.capacitance_diff_percent = DiffPercent(formula_c_pf, r.solution.capacitance_pf_per_m);
    f.inductance_diff_percent = DiffPercent(formula_l_nh, r.solution.inductance_nh_per_m);
    if (r.solution.has_loss)
        f.loss_diff_percent =
            DiffPercent(f.formula_conductor_loss_db_per_m, f.conductor_loss_db_per_m);
    return f;
}

}  // namespace quarven::calc
