// One calculation of a coplanar or coupled line and its cells: limits, design, the metal and
// the insulator, the field solution beside the formula, and the figures derived from the
// modes (wavelength, velocity, C and L per metre, skin depth, a piece of line).
#include "calc/lines_outcome.h"

#include <cmath>
#include <cstdio>

#include "calc/insulator_lookup.h"
#include "calc/typed_names.h"
#include "engine/parameters.h"

namespace quarven::calc {
namespace {

using lines::Field;
using lines::LineKind;

std::string RangeText(lines::Range r, std::string_view unit) {
    std::string text = Shown(r.lower);
    text.append(" to ").append(Shown(r.upper));
    if (!unit.empty()) text.append(" ").append(unit);
    return text;
}

float Total(const lines::ModeResult& m) {
    return m.conductor_loss_db_per_m + m.dielectric_loss_db_per_m;
}

// The mode a length is measured on: the line's own, or a pair's odd (differential) mode.
const lines::ModeResult& LengthMode(const LinesRequest& request, const LineOutcome& o) {
    return lines::IsCoupled(request.kind) ? o.result.odd : o.result.even;
}

constexpr double kLightSpeedMmPerS = 299792458e3;

}  // namespace

InputCell CellOf(LineKind kind, Field field) {
    for (const InputCell& cell : kInputCells) {
        if (cell.field != field) continue;
        if (field == Field::kH && kind == LineKind::kCoupledStripline)
            return {field, "b_mm", "Plane spacing b"};
        if (field == Field::kS && lines::IsCoupled(kind)) return {field, "s_mm", "Spacing S"};
        return cell;
    }
    return kInputCells[0];
}

std::optional<float>& GoalOf(lines::DesignGoal& goal, lines::DesignTarget target) {
    switch (target) {
        case lines::DesignTarget::kZo:
            return goal.zo_ohm;
        case lines::DesignTarget::kZdiff:
            return goal.zdiff_ohm;
        case lines::DesignTarget::kZcomm:
            break;
    }
    return goal.zcomm_ohm;
}

std::string LineMetalName(const LinesRequest& request) {
    std::string name(kMetalTable[static_cast<std::size_t>(request.metal_index)].name);
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}

LineOutcome LineLayoutOf(const LinesRequest& request, const std::vector<LineOutcome>& rows) {
    for (const LineOutcome& o : rows) {
        if (!o.refused) return o;
    }
    LineOutcome layout;
    layout.input = request.input;
    layout.result = lines::Analyse(request.kind, request.input);
    return layout;
}

// Four significant digits, as the screens show most figures.
std::string Shown(float value) {
    if (!std::isfinite(value)) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", static_cast<double>(value));
    return text;
}

// Inputs as given or as the sweep point sets them; the metal and the insulator's figures.
LineOutcome CalculateLine(const LinesRequest& request, const lines::DesignGoal& goal,
                          lines::LineInput input) {
    LineOutcome o;
    const LineKind kind = request.kind;
    input.conductivity_s_per_m =
        kMetalTable[static_cast<std::size_t>(request.metal_index)].conductivity_s_per_m;
    if (request.insulator_index) {
        const InsulatorFigures figures = FiguresAt(*request.insulator_index, input.freq_mhz);
        input.er = std::stof(figures.er);
        if (figures.loss_tangent) input.tand = std::stof(*figures.loss_tangent);
        o.notes.push_back(FiguresNote(*request.insulator_index, figures, input.freq_mhz));
    }
    const bool coupled = lines::IsCoupled(kind);
    o.design = coupled ? goal.zdiff_ohm.has_value() : goal.zo_ohm.has_value();
    // A solved dimension is not checked as given: it starts within its range.
    const bool both = coupled && goal.zcomm_ohm.has_value();
    for (Field solved : {Field::kW, Field::kS}) {
        const bool is_solved =
            o.design && (both || (solved == Field::kW) == (goal.solve == lines::SolveFor::kWidth));
        if (!is_solved) continue;
        const lines::Range r = lines::SolvedRange(kind, solved, input);
        float& v = lines::ValueOf(input, solved);
        v = std::fmin(std::fmax(v, r.lower), r.upper);
    }
    auto refuse_input = [&](Field field) {
        const lines::FieldName name = lines::NameOf(kind, field);
        const InputCell cell = CellOf(kind, field);
        o.refused = true;
        o.message = "--" + std::string(name.name) + " (" + std::string(cell.label) +
                    ") = " + Shown(lines::ValueOf(input, field)) + " is outside the limits " +
                    RangeText(lines::LimitOf(kind, field, input), name.unit);
    };
    if (const std::optional<Field> refused = lines::FirstRefused(kind, input)) {
        refuse_input(*refused);
        return o;
    }
    if (o.design) {
        const lines::Design d = lines::DesignLine(kind, input, goal);
        if (!d.solved) {
            constexpr std::array<std::string_view, 3> kTargets{{"--zo", "--zdiff", "--zcomm"}};
            const std::string_view option = kTargets[static_cast<std::size_t>(d.refused_target)];
            const float target = d.refused_target == lines::DesignTarget::kZcomm ? *goal.zcomm_ohm
                                 : coupled                                       ? *goal.zdiff_ohm
                                                                                 : *goal.zo_ohm;
            o.refused = true;
            o.message = std::string(option) + " " + Shown(target) +
                        " ohm is beyond what the model reaches within the limits: " +
                        RangeText(d.reachable, "ohm");
            return o;
        }
        input = d.input;
        if (const std::optional<Field> refused = lines::FirstRefused(kind, input)) {
            refuse_input(*refused);
            return o;
        }
    }
    o.input = input;
    o.result = lines::Analyse(kind, input);
    std::vector<std::string> validity = lines::ValidityNotes(kind, input);
    if (request.field_tolerance_percent) {
        field::SolveOptions options;
        options.tolerance_percent = *request.field_tolerance_percent;
        o.field = lines::SolveLineField(kind, input, options);
        if (!o.field->ok) {
            o.refused = true;
            o.message = "the field solver cannot resolve this cross-section: " + o.field->error;
            return o;
        }
        // The field solution is quasi-static: the coupled microstrip is compared at the lowest
        // frequency of its limits, where its dispersion has gone.
        lines::LineInput statics = input;
        statics.freq_mhz = lines::LimitOf(kind, Field::kFreq, input).lower;
        o.static_result = lines::Analyse(kind, statics);
        const bool pair = lines::IsCoupled(kind);
        const float formula = pair ? o.static_result.zdiff_ohm : o.static_result.even.zo_ohm;
        const float solved = pair ? o.field->line.zdiff_ohm : o.field->line.even.zo_ohm;
        const std::string what = pair ? "Zdiff" : "Zo";
        for (std::string& note : validity) {
            note.append("; the field solution gives ").append(what).append(" = ");
            note.append(Shown(solved)).append(" ohm");
        }
        const double diff = 100.0 * (static_cast<double>(formula) / solved - 1.0);
        if (std::fabs(diff) > 1.0) {
            char text[96];
            std::snprintf(text, sizeof text, "the formula's %s is %+.2f %% from the field solution",
                          what.c_str(), diff);
            o.notes.push_back(text);
        }
    }
    for (const std::string& note : validity)
        o.notes.push_back(note);
    if (!(input.t_mm > 0.0f))
        o.notes.push_back("zero-thickness metal: its conductor loss is unbounded and not given");
    return o;
}

std::vector<LineCell> InputCells(const LinesRequest& request, const LineOutcome& o) {
    std::vector<LineCell> cells;
    const lines::DesignGoal& goal = request.goal;
    const bool both = goal.zcomm_ohm.has_value();
    for (const InputCell& entry : kInputCells) {
        const InputCell cell = CellOf(request.kind, entry.field);
        const bool solved =
            o.design &&
            (both || (entry.field == Field::kW) == (goal.solve == lines::SolveFor::kWidth)) &&
            (entry.field == Field::kW || entry.field == Field::kS);
        cells.push_back({std::string(cell.key), std::string(cell.label),
                         std::string(lines::NameOf(request.kind, entry.field).unit),
                         lines::ValueOf(o.input, entry.field), solved});
    }
    return cells;
}

std::vector<LineCell> DataCells(const LinesRequest& request, const LineOutcome& o) {
    const lines::LineResult& r = o.result;
    const float f_hz = o.input.freq_mhz * 1e6f;
    std::vector<LineCell> cells;
    // A mode's figures; on a pair each label starts with the mode's name, and takes the
    // short form that keeps it within the 16 columns of a label.
    struct Labels {
        std::string_view effective_er, loss, conductor, dielectric, lambda, velocity, c, l;
    };
    constexpr Labels kLineLabels{"Effective Er.",   "Loss per metre", "Conductor loss",
                                 "Dielectric loss", "Line lambda",    "Velocity factor",
                                 "Capacitance/mtr", "Inductance/mtr"};
    constexpr Labels kModeLabels{"Eeff",   "loss/metre",  "cond. loss", "diel. loss",
                                 "lambda", "vel. factor", "C/metre",    "L/metre"};
    auto line_cells = [&](const std::string& prefix, const std::string& mode,
                          const lines::ModeResult& m) {
        const Labels& n = mode.empty() ? kLineLabels : kModeLabels;
        auto label = [&](std::string_view text) { return mode + std::string(text); };
        const double eeff = m.effective_er;
        const double vf = 1.0 / std::sqrt(eeff);
        cells.push_back({prefix + "effective_er", label(n.effective_er), "", m.effective_er});
        cells.push_back({prefix + "loss_db_per_m", label(n.loss), "dB/m", Total(m)});
        cells.push_back({prefix + "conductor_loss_db_per_m", label(n.conductor), "dB/m",
                         m.conductor_loss_db_per_m});
        cells.push_back({prefix + "dielectric_loss_db_per_m", label(n.dielectric), "dB/m",
                         m.dielectric_loss_db_per_m});
        cells.push_back({prefix + "line_lambda_mm", label(n.lambda), "mm",
                         static_cast<float>(kLightSpeedMmPerS * vf / f_hz)});
        cells.push_back({prefix + "velocity_factor_percent", label(n.velocity), "%",
                         static_cast<float>(100.0 * vf)});
        // C = sqrt(Eeff) / (c Zo), L = Zo sqrt(Eeff) / c, per metre.
        cells.push_back({prefix + "capacitance_pf_per_m", label(n.c), "pF/m",
                         static_cast<float>(std::sqrt(eeff) / (299792458.0 * m.zo_ohm) * 1e12)});
        cells.push_back({prefix + "inductance_nh_per_m", label(n.l), "nH/m",
                         static_cast<float>(m.zo_ohm * std::sqrt(eeff) / 299792458.0 * 1e9)});
    };
    if (lines::IsCoupled(request.kind)) {
        cells.push_back({"zdiff_ohm", "Zdiff (2 Zodd)", "ohm", r.zdiff_ohm, o.design});
        cells.push_back({"zcomm_ohm", "Zcomm (Zeven/2)", "ohm", r.zcomm_ohm,
                         request.goal.zcomm_ohm.has_value()});
        cells.push_back({"zeven_ohm", "Zeven", "ohm", r.even.zo_ohm});
        cells.push_back({"zodd_ohm", "Zodd", "ohm", r.odd.zo_ohm});
        cells.push_back({"coupling", "Coupling k", "", r.coupling});
        line_cells("even_", "Even ", r.even);
        line_cells("odd_", "Odd ", r.odd);
    } else {
        cells.push_back({"zo_ohm", "Zo of the line", "ohm", r.even.zo_ohm, o.design});
        line_cells("", "", r.even);
    }
    // The skin depth sqrt(1 / (pi f mu0 sigma)).
    const double sigma = o.input.conductivity_s_per_m;
    cells.push_back({"skin_depth_um", "Skin depth", "um",
                     static_cast<float>(1e6 / std::sqrt(3.14159265358979 * f_hz * 4e-7 *
                                                        3.14159265358979 * sigma))});
    return cells;
}

std::vector<LineCell> LengthCells(const LinesRequest& request, const LineOutcome& o) {
    if (!request.length) return {};
    const lines::ModeResult& m = LengthMode(request, o);
    const double lambda_mm = kLightSpeedMmPerS / (o.input.freq_mhz * 1e6) /
                             std::sqrt(static_cast<double>(m.effective_er));
    const double length_mm = request.length->by_degrees
                                 ? static_cast<double>(request.length->value) / 360.0 * lambda_mm
                                 : static_cast<double>(request.length->value);
    const double delay_ps =
        length_mm * std::sqrt(static_cast<double>(m.effective_er)) / kLightSpeedMmPerS * 1e12;
    return {{"length_mm", "Line length", "mm", static_cast<float>(length_mm)},
            {"electrical_length_deg", "Electrical len.", "deg",
             static_cast<float>(360.0 * length_mm / lambda_mm)},
            {"delay_ps", "Delay", "ps", static_cast<float>(delay_ps)},
            {"loss_db", "Loss of length", "dB", static_cast<float>(Total(m) * length_mm / 1000.0)}};
}

// The field solution's cells, each figure followed by the formula's difference from it in
// per cent (the conductor loss at the test frequency, the rest static).
std::vector<LineCell> FieldCells(const LinesRequest& request, const LineOutcome& o) {
    if (!o.field) return {};
    const lines::LineResult& f = o.field->line;
    const lines::LineResult& m = o.static_result;
    std::vector<LineCell> cells;
    auto figure = [&](const std::string& key, const std::string& diff_key, const std::string& label,
                      const std::string& unit, float formula, float field) {
        cells.push_back({"field_" + key, label, unit, field, true});
        cells.push_back({"field_" + diff_key + "_diff_percent", "Formula's", "%",
                         static_cast<float>(100.0 * (static_cast<double>(formula) / field - 1.0)),
                         true});
    };
    auto mode = [&](const std::string& prefix, const std::string& label,
                    const lines::ModeResult& field, const lines::ModeResult& formula,
                    const lines::ModeResult& lossy) {
        if (request.kind != LineKind::kCoupledStripline) {
            figure(prefix + "effective_er", prefix + "effective_er",
                   label + (label.empty() ? "Effective Er." : "Eeff"), "", formula.effective_er,
                   field.effective_er);
        }
        figure(prefix + "loss_db_per_m", prefix + "loss",
               label + (label.empty() ? "Conductor loss" : "cond. loss"), "dB/m",
               lossy.conductor_loss_db_per_m, field.conductor_loss_db_per_m);
    };
    if (lines::IsCoupled(request.kind)) {
        figure("zdiff_ohm", "zdiff", "Zdiff", "ohm", m.zdiff_ohm, f.zdiff_ohm);
        figure("zcomm_ohm", "zcomm", "Zcomm", "ohm", m.zcomm_ohm, f.zcomm_ohm);
        figure("zeven_ohm", "zeven", "Zeven", "ohm", m.even.zo_ohm, f.even.zo_ohm);
        figure("zodd_ohm", "zodd", "Zodd", "ohm", m.odd.zo_ohm, f.odd.zo_ohm);
        mode("even_", "Even ", f.even, m.even, o.result.even);
        mode("odd_", "Odd ", f.odd, m.odd, o.result.odd);
    } else {
        figure("zo_ohm", "zo", "Zo of the line", "ohm", m.even.zo_ohm, f.even.zo_ohm);
        mode("", "", f.even, m.even, o.result.even);
    }
    cells.push_back({"field_error_estimate_percent", "Error estimate", "%",
                     static_cast<float>(o.field->error_estimate_percent), true});
    return cells;
}

std::vector<LineCell> AllCells(const LinesRequest& request, const LineOutcome& o) {
    std::vector<LineCell> cells = InputCells(request, o);
    for (LineCell& c : DataCells(request, o))
        cells.push_back(std::move(c));
    for (LineCell& c : LengthCells(request, o))
        cells.push_back(std::move(c));
    for (LineCell& c : FieldCells(request, o))
        cells.push_back(std::move(c));
    return cells;
}

}  // namespace quarven::calc
