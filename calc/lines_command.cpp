// quarven-calc for the coplanar and coupled lines: options, design, limits and the three
// output forms. The figures come from calc/lines; the metal and insulator tables and the
// unit suffixes are those of the other types.
#include "calc/lines_command.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "calc/batch.h"
#include "calc/command.h"
#include "calc/insulator_lookup.h"
#include "calc/json_writer.h"
#include "calc/lines_field/line_sections.h"
#include "calc/typed_names.h"
#include "calc/units.h"
#include "engine/parameters.h"

namespace quarven::calc {
namespace {

using lines::Field;
using lines::LineKind;

// The line's name, as the screens name theirs.
constexpr std::array<std::string_view, lines::kLineKindCount> kTitles{{
    "Coplanar waveguide",
    "Grounded coplanar waveguide",
    "Coupled microstrip",
    "Coupled stripline",
}};

// The defaults, by LineKind: FR-4 (Er 4.3, tan d 0.02) with 35 um copper at 1 GHz; a 50 ohm
// coplanar line on 1.6 mm, pairs of about 100 ohm differential.
constexpr std::array<lines::LineInput, lines::kLineKindCount> kDefaults{{
    {1.0f, 0.2f, 1.6f, 0.035f, 4.3f, 0.02f, 1000.0f, 5.8e7f},
    {1.0f, 0.2f, 1.6f, 0.035f, 4.3f, 0.02f, 1000.0f, 5.8e7f},
    {0.15f, 0.2f, 0.1f, 0.035f, 4.3f, 0.02f, 1000.0f, 5.8e7f},
    {0.15f, 0.2f, 0.4f, 0.0175f, 4.3f, 0.02f, 1000.0f, 5.8e7f},
}};

// The inputs of the four kinds, each with its key and label; the third dimension is H, or
// b on the coupled stripline.
struct InputCell {
    Field field;
    std::string_view key;
    std::string_view label;
};
constexpr std::array<InputCell, lines::kFieldCount> kInputCells{{
    {Field::kEr, "er", "Permittivity Er"},
    {Field::kTand, "tand", "Loss tangent"},
    {Field::kFreq, "freq_mhz", "Test Frequency"},
    {Field::kW, "w_mm", "Track width W"},
    {Field::kS, "s_mm", "Gap S"},
    {Field::kH, "height_mm", "Substrate H"},
    {Field::kT, "t_mm", "Track thickness"},
}};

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

std::optional<Field> FieldNamed(LineKind kind, std::string_view name) {
    for (const InputCell& cell : kInputCells) {
        if (lines::NameOf(kind, cell.field).name == name) return cell.field;
    }
    return std::nullopt;
}

std::string InputList(LineKind kind) {
    std::string list;
    for (const InputCell& cell : kInputCells)
        list += "--" + std::string(lines::NameOf(kind, cell.field).name) + ' ';
    return list + (lines::IsCoupled(kind) ? "--zdiff --zcomm" : "--zo");
}

// A target option of the kind: zo on the coplanar types, zdiff and zcomm on the pairs.
std::optional<lines::DesignTarget> TargetNamed(LineKind kind, std::string_view name) {
    if (!lines::IsCoupled(kind) && name == "zo") return lines::DesignTarget::kZo;
    if (lines::IsCoupled(kind) && name == "zdiff") return lines::DesignTarget::kZdiff;
    if (lines::IsCoupled(kind) && name == "zcomm") return lines::DesignTarget::kZcomm;
    return std::nullopt;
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

std::string_view UnitOf(LineKind kind, Field field) {
    return lines::NameOf(kind, field).unit;
}

// A value with an optional suffix, as a single; `error` says why not.
std::optional<float> ValueOf(std::string_view name, std::string_view unit, const std::string& text,
                             std::string& error) {
    std::string reading_error;
    const std::optional<long double> value =
        NumberWithUnit(text, QuantityOf(name, unit), reading_error);
    if (!value || !std::isfinite(static_cast<double>(*value))) {
        error = "--" + std::string(name) + " " + reading_error;
        return std::nullopt;
    }
    return static_cast<float>(*value);
}

// Which options a kind cannot take.
bool IsScreenOnly(std::string_view name) {
    return name == "a" || name == "wall" || name == "wavelengths" || name == "wr" ||
           name == "plot" || name == "plot-y";
}

}  // namespace

std::optional<LineKind> LineKindOf(std::string_view word) {
    for (int i = 0; i < lines::kLineKindCount; ++i) {
        if (lines::kLineKindNames[static_cast<std::size_t>(i)] == word)
            return static_cast<LineKind>(i);
    }
    return std::nullopt;
}

lines::LineInput DefaultLineInput(LineKind kind) {
    return kDefaults[static_cast<std::size_t>(kind)];
}

ParsedLines ParseLineOptions(LineKind kind, const std::vector<OptionValue>& options) {
    ParsedLines parsed;
    LinesRequest& r = parsed.request;
    r.kind = kind;
    r.input = DefaultLineInput(kind);
    auto fail = [&parsed](std::string message) {
        parsed.error = std::move(message);
        return parsed;
    };
    const std::string type_name(lines::LineKindName(kind));
    std::array<bool, lines::kFieldCount> given{};
    bool solve_given = false;
    bool json = false;
    bool csv = false;
    std::optional<std::string> length, degrees, sweep, field_tolerance;
    bool field = false;
    bool type_seen = false;
    for (const OptionValue& o : options) {
        const std::string& name = o.name;
        const std::string value = o.value.value_or("");
        if (name == "type") {
            if (type_seen) return fail("unexpected argument " + value);
            type_seen = true;
            continue;
        }
        if (IsScreenOnly(name)) {
            return fail("--" + name + " does not apply to " + type_name +
                        " (inputs: " + InputList(kind) + ")");
        }
        if (const std::optional<Field> field = FieldNamed(kind, name)) {
            const std::size_t i = static_cast<std::size_t>(*field);
            if (given[i]) return fail("--" + name + " given twice");
            std::string error;
            const std::optional<float> v = ValueOf(name, UnitOf(kind, *field), value, error);
            if (!v) return fail(error);
            lines::ValueOf(r.input, *field) = *v;
            given[i] = true;
            continue;
        }
        if (const std::optional<lines::DesignTarget> target = TargetNamed(kind, name)) {
            std::optional<float>& goal = GoalOf(r.goal, *target);
            if (goal) return fail("--" + name + " given twice");
            std::string error;
            goal = ValueOf(name, "ohm", value, error);
            if (!goal) return fail(error);
            continue;
        }
        if (name == "er" || name == "tand" || name == "freq" || name == "zo" || name == "a" ||
            name == "b" || name == "h" || name == "t" || name == "w" || name == "s" ||
            name == "zdiff" || name == "zcomm") {
            return fail("--" + name + " is not an input of " + type_name +
                        " (inputs: " + InputList(kind) + ")");
        }
        if (name == "metal") {
            const std::optional<int> metal = MetalIndexOf(value);
            if (!metal) return fail("unknown metal " + value + " (" + MetalNameList() + ")");
            r.metal_index = *metal;
        } else if (name == "solve") {
            if (value != "w" && value != "s") return fail("--solve takes w or s on " + type_name);
            r.goal.solve = value == "w" ? lines::SolveFor::kWidth : lines::SolveFor::kGap;
            solve_given = true;
        } else if (name == "insulator") {
            const InsulatorMatch match = FindInsulator(value);
            if (!match.error.empty()) return fail("--insulator " + value + ": " + match.error);
            r.insulator_index = match.index;
        } else if (name == "json" || name == "csv" || name == "ascii") {
            (name == "json" ? json : name == "csv" ? csv : r.ascii) = true;
        } else if (name == "length") {
            length = value;
        } else if (name == "degrees") {
            degrees = value;
        } else if (name == "sweep") {
            sweep = value;
        } else if (name == "batch") {
            r.batch = value;
        } else if (name == "field") {
            field = true;
        } else if (name == "field-tolerance") {
            field_tolerance = value;
        } else if (name == "jobs") {
            if (std::string error = ReadJobs(value, r.jobs); !error.empty()) return fail(error);
        } else if (name == "list-insulators" || name == "help") {
            continue;  // answered before the type is looked at
        } else {
            return fail("unknown option --" + name);
        }
    }
    if (json && csv) return fail("--json and --csv exclude each other");
    if (r.batch && sweep) return fail("--batch and --sweep exclude each other");
    if (field_tolerance && !field) return fail("--field-tolerance needs --field");
    if (field) {
        double percent = Request{}.field_tolerance_percent;
        if (field_tolerance) {
            if (std::string error = ReadFieldTolerance(*field_tolerance, percent); !error.empty())
                return fail(error);
        }
        r.field_tolerance_percent = percent;
    }
    r.format = json ? OutputFormat::kJson : csv ? OutputFormat::kCsv : OutputFormat::kText;
    if (length && degrees) return fail("--length and --degrees exclude each other");
    if (length || degrees) {
        LengthRequest& l = r.length.emplace();
        l.by_degrees = degrees.has_value();
        std::string error;
        const std::optional<long double> v = NumberWithUnit(
            degrees ? *degrees : *length, degrees ? Quantity::kPlain : Quantity::kLength, error);
        const std::string option = degrees ? "--degrees " : "--length ";
        if (!v) return fail(option + error);
        if (*v < 0) return fail(option + (degrees ? *degrees : *length) + " is negative");
        l.value = *v;
    }
    if (r.insulator_index && (given[static_cast<std::size_t>(Field::kEr)] ||
                              given[static_cast<std::size_t>(Field::kTand)]))
        return fail("--insulator sets Er and the loss tangent: leave out --er and --tand");
    if (sweep) {
        const std::size_t equals = sweep->find('=');
        if (equals == std::string::npos) return fail("--sweep reads NAME=START:STOP:STEP");
        const std::string name = sweep->substr(0, equals);
        LinesSweep s;
        std::string unit = "ohm";
        if (const std::optional<Field> field = FieldNamed(kind, name)) {
            if (given[static_cast<std::size_t>(*field)])
                return fail("--" + name + " is both given and swept");
            s.field = *field;
            unit = std::string(UnitOf(kind, *field));
        } else if (const std::optional<lines::DesignTarget> target = TargetNamed(kind, name)) {
            if (GoalOf(r.goal, *target)) return fail("--" + name + " is both given and swept");
            s.target = target;
            GoalOf(r.goal, *target) = 0.0f;  // a design; each point sets it
        } else {
            return fail("--sweep " + name + " is not an input of " + type_name +
                        " (inputs: " + InputList(kind) + ")");
        }
        std::string error;
        s.point_texts =
            SweepPoints(std::string_view(*sweep).substr(equals + 1), QuantityOf(name, unit), error);
        if (!error.empty()) return fail("--sweep: " + error);
        r.sweep = std::move(s);
    }
    const bool coupled = lines::IsCoupled(kind);
    const bool design = coupled ? r.goal.zdiff_ohm.has_value() : r.goal.zo_ohm.has_value();
    if (r.goal.zcomm_ohm && !r.goal.zdiff_ohm) return fail("--zcomm needs --zdiff");
    if (solve_given && !design)
        return fail(coupled ? "--solve needs --zdiff" : "--solve needs --zo");
    if (solve_given && r.goal.zcomm_ohm)
        return fail("--zdiff with --zcomm solves both W and S: leave out --solve");
    const bool solves_w = design && (r.goal.zcomm_ohm || r.goal.solve == lines::SolveFor::kWidth);
    const bool solves_s = design && (r.goal.zcomm_ohm || r.goal.solve == lines::SolveFor::kGap);
    const std::string target = coupled ? "--zdiff" : "--zo";
    if (solves_w && given[static_cast<std::size_t>(Field::kW)])
        return fail(target + " solves the track width: leave out --w");
    if (solves_s && given[static_cast<std::size_t>(Field::kS)])
        return fail(target + " solves the gap: leave out --s");
    return parsed;
}

namespace {

// One cell of the output: a value with its key, label and unit.
struct Cell {
    std::string key;
    std::string label;
    std::string unit;
    float value = 0.0f;
    bool computed = false;
};

// Four significant digits, as the screens show most figures.
std::string Shown(float value) {
    if (!std::isfinite(value)) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", static_cast<double>(value));
    return text;
}

struct Outcome {
    bool refused = false;
    std::string message;  // why it was refused
    lines::LineInput input;
    lines::LineResult result;
    std::vector<std::string> notes;
    bool design = false;
    std::optional<lines::FieldLine> field;
    lines::LineResult static_result;  // the formula's figures the field is set against
};

std::string RangeText(lines::Range r, std::string_view unit) {
    std::string text = Shown(r.lower);
    text.append(" to ").append(Shown(r.upper));
    if (!unit.empty()) text.append(" ").append(unit);
    return text;
}

// Inputs as given or as the sweep point sets them; the metal and the insulator's figures.
Outcome Calculate(const LinesRequest& request, const lines::DesignGoal& goal,
                  lines::LineInput input) {
    Outcome o;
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

float Total(const lines::ModeResult& m) {
    return m.conductor_loss_db_per_m + m.dielectric_loss_db_per_m;
}

// The mode a length is measured on: the line's own, or a pair's odd (differential) mode.
const lines::ModeResult& LengthMode(const LinesRequest& request, const Outcome& o) {
    return lines::IsCoupled(request.kind) ? o.result.odd : o.result.even;
}

constexpr double kLightSpeedMmPerS = 299792458e3;

std::vector<Cell> InputCells(const LinesRequest& request, const Outcome& o) {
    std::vector<Cell> cells;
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

std::vector<Cell> DataCells(const LinesRequest& request, const Outcome& o) {
    const lines::LineResult& r = o.result;
    const float f_hz = o.input.freq_mhz * 1e6f;
    std::vector<Cell> cells;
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

std::vector<Cell> LengthCells(const LinesRequest& request, const Outcome& o) {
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
std::vector<Cell> FieldCells(const LinesRequest& request, const Outcome& o) {
    if (!o.field) return {};
    const lines::LineResult& f = o.field->line;
    const lines::LineResult& m = o.static_result;
    std::vector<Cell> cells;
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

std::string UnitText(const std::string& unit, bool ascii) {
    if (unit == "ohm") return ascii ? "ohm" : "\u03a9";
    if (unit == "um") return ascii ? "um" : "\u00b5m";
    return unit;
}

void WriteTextCells(std::ostream& out, const std::vector<Cell>& cells, bool ascii) {
    for (const Cell& c : cells) {
        std::string label = c.label;
        if (label.size() < 16) label.resize(16, ' ');
        out << label << ' ' << Shown(c.value);
        if (!c.unit.empty()) out << ' ' << UnitText(c.unit, ascii);
        if (c.computed) out << '*';
        out << '\n';
    }
}

void WriteJsonCells(JsonWriter& json, std::string_view name, const std::vector<Cell>& cells,
                    bool with_computed) {
    json.Key(name);
    json.BeginObject();
    for (const Cell& c : cells) {
        json.Key(c.key);
        json.BeginObject();
        json.Key("label");
        json.String(c.label);
        json.Key("value");
        json.Number(c.value);
        json.Key("unit");
        json.String(c.unit);
        json.Key("shown");
        json.String(Shown(c.value));
        if (with_computed) {
            json.Key("computed");
            json.Bool(c.computed);
        }
        json.EndObject();
    }
    json.EndObject();
}

std::string MetalName(const LinesRequest& request) {
    std::string name(kMetalTable[static_cast<std::size_t>(request.metal_index)].name);
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}

void WriteJsonOutcome(JsonWriter& json, const LinesRequest& request, const Outcome& o) {
    json.Key("type");
    json.String(lines::LineKindName(request.kind));
    json.Key("line");
    json.String(kTitles[static_cast<std::size_t>(request.kind)]);
    json.Key("status");
    json.String(o.refused ? "refused" : "ok");
    if (o.refused) {
        json.Key("message");
        json.String(o.message);
        return;
    }
    json.Key("mode");
    json.String(o.design ? "design" : "analysis");
    json.Key("metal");
    json.String(MetalName(request));
    WriteJsonCells(json, "inputs", InputCells(request, o), true);
    WriteJsonCells(json, "data", DataCells(request, o), true);
    if (request.length) WriteJsonCells(json, "length", LengthCells(request, o), false);
    if (o.field) {
        WriteJsonCells(json, "field", FieldCells(request, o), false);
        json.Key("field_converged");
        json.Bool(o.field->converged);
    }
    json.Key("notes");
    json.BeginArray();
    for (const std::string& note : o.notes)
        json.String(note);
    json.EndArray();
}

std::vector<Cell> AllCells(const LinesRequest& request, const Outcome& o) {
    std::vector<Cell> cells = InputCells(request, o);
    for (Cell& c : DataCells(request, o))
        cells.push_back(std::move(c));
    for (Cell& c : LengthCells(request, o))
        cells.push_back(std::move(c));
    for (Cell& c : FieldCells(request, o))
        cells.push_back(std::move(c));
    return cells;
}

std::string JoinedNotes(const std::vector<std::string>& notes) {
    std::string joined;
    for (const std::string& note : notes)
        joined += (joined.empty() ? "" : "; ") + note;
    return joined;
}

// The CSV rows of outcomes; `header` adds the header line first, of the columns of an
// accepted line of the kind (the default's, when every point was refused).
void WriteCsvRows(std::ostream& out, const LinesRequest& request, const std::vector<Outcome>& rows,
                  bool header) {
    Outcome layout;
    layout.input = request.input;
    layout.result = lines::Analyse(request.kind, request.input);
    for (const Outcome& o : rows) {
        if (!o.refused) {
            layout = o;
            break;
        }
    }
    const std::vector<Cell> columns = AllCells(request, layout);
    if (header) {
        for (const Cell& c : columns)
            out << c.key << ',';
        out << "status,message\n";
    }
    for (const Outcome& o : rows) {
        if (o.refused) {
            for (std::size_t i = 0; i < columns.size(); ++i)
                out << ',';
            out << "refused," << CsvField(o.message) << '\n';
            continue;
        }
        for (const Cell& c : AllCells(request, o))
            out << ShortestText(c.value) << ',';
        out << "ok," << CsvField(JoinedNotes(o.notes)) << '\n';
    }
}

void WriteText(std::ostream& out, const LinesRequest& request, const Outcome& o) {
    out << kTitles[static_cast<std::size_t>(request.kind)] << "\n\n";
    WriteTextCells(out, InputCells(request, o), request.ascii);
    out << "\nElectrical data " << MetalName(request) << '\n';
    WriteTextCells(out, DataCells(request, o), request.ascii);
    if (request.length) {
        out << '\n';
        WriteTextCells(out, LengthCells(request, o), request.ascii);
    }
    if (!o.field) return;
    out << "\nField solution\n";
    const std::vector<Cell> cells = FieldCells(request, o);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const Cell& c = cells[i];
        std::string label = c.label;
        if (label.size() < 16) label.resize(16, ' ');
        out << label << ' ' << Shown(c.value) << ' ' << UnitText(c.unit, request.ascii);
        // The formula's difference stands beside its figure.
        if (i + 1 < cells.size() && cells[i + 1].label == "Formula's") {
            char text[48];
            std::snprintf(text, sizeof text, "  (formula %+.2f %%)",
                          static_cast<double>(cells[i + 1].value));
            out << text;
            ++i;
        }
        out << '\n';
    }
}

}  // namespace

int RunLines(const LinesRequest& request, std::ostream& out, std::ostream& err,
             const Progress& progress) {
    if (!request.sweep) {
        const Outcome o = Calculate(request, request.goal, request.input);
        if (o.refused) {
            err << "quarven-calc: refused: " << o.message << '\n';
            return kExitRefused;
        }
        for (const std::string& note : o.notes)
            err << "quarven-calc: note: " << note << '\n';
        switch (request.format) {
            case OutputFormat::kText:
                WriteText(out, request, o);
                break;
            case OutputFormat::kJson: {
                JsonWriter json(out, 1);
                json.BeginObject();
                WriteJsonOutcome(json, request, o);
                json.EndObject();
                out << '\n';
                break;
            }
            case OutputFormat::kCsv:
                WriteCsvRows(out, request, {o}, true);
                break;
        }
        return kExitDone;
    }
    // A sweep: each point a calculation of its own.
    const LinesSweep& sweep = *request.sweep;
    // The points are calculated at once on --jobs threads and kept in their order.
    const std::vector<Outcome> rows = ParallelMap<Outcome>(
        sweep.point_texts.size(), request.jobs,
        [&](std::size_t i) {
            lines::DesignGoal goal = request.goal;
            lines::LineInput input = request.input;
            const float value = std::stof(sweep.point_texts[i]);
            if (sweep.target) {
                GoalOf(goal, *sweep.target) = value;
            } else {
                lines::ValueOf(input, sweep.field) = value;
            }
            return Calculate(request, goal, input);
        },
        progress);
    bool any_refused = false;
    for (const Outcome& o : rows)
        any_refused = any_refused || o.refused;
    switch (request.format) {
        case OutputFormat::kCsv:
            WriteCsvRows(out, request, rows, true);
            break;
        case OutputFormat::kJson: {
            JsonWriter json(out, 1);
            json.BeginArray();
            for (const Outcome& o : rows) {
                json.BeginObject();
                WriteJsonOutcome(json, request, o);
                json.EndObject();
            }
            json.EndArray();
            out << '\n';
            break;
        }
        case OutputFormat::kText:
            for (std::size_t i = 0; i < rows.size(); ++i) {
                if (i > 0) out << '\n';
                if (rows[i].refused) {
                    out << "refused: " << rows[i].message << '\n';
                    continue;
                }
                WriteText(out, request, rows[i]);
                for (const std::string& note : rows[i].notes)
                    out << "note: " << note << '\n';
            }
            break;
    }
    return any_refused ? kExitRefused : kExitDone;
}

int RunLinesBatch(const LinesRequest& request, const std::vector<OptionValue>& options,
                  std::istream& in, std::ostream& out, std::ostream& err,
                  const Progress& progress) {
    // The command line's options apply to every row; a row's own follow them.
    std::vector<OptionValue> base = options;
    std::erase_if(base, [](const OptionValue& o) { return o.name == "batch"; });
    const std::string type_name(lines::LineKindName(request.kind));
    std::vector<BatchFields> rows;
    const int status = ReadBatchRows(
        *request.batch, in, err,
        [&] {
            if (request.format != OutputFormat::kCsv) return;
            Outcome layout;
            layout.input = request.input;
            layout.result = lines::Analyse(request.kind, request.input);
            out << "row,type,";
            for (const Cell& c : AllCells(request, layout))
                out << c.key << ',';
            out << "status,message\n";
        },
        rows);
    if (status != kExitDone) return status;
    // The rows are calculated at once on --jobs threads, then written in their order.
    struct Row {
        LinesRequest request;
        Outcome outcome;
    };
    const std::vector<Row> results = ParallelMap<Row>(
        rows.size(), request.jobs,
        [&](std::size_t i) {
            const RowOptions row_options = OptionsOfRow(base, rows[i]);
            std::string problem = row_options.problem;
            Row row{request, {}};
            if (problem.empty()) {
                const ParsedLines parsed = ParseLineOptions(request.kind, row_options.options);
                problem = parsed.error;
                row.request = parsed.request;
                row.request.format = request.format;
            }
            if (problem.empty()) {
                row.outcome = Calculate(row.request, row.request.goal, row.request.input);
            } else {
                row.outcome.refused = true;
                row.outcome.message = problem;
            }
            return row;
        },
        progress);
    bool any_refused = false;
    long number = 0;
    for (const Row& result : results) {
        ++number;
        const LinesRequest& row = result.request;
        const Outcome& o = result.outcome;
        any_refused = any_refused || o.refused;
        switch (request.format) {
            case OutputFormat::kCsv:
                out << number << ',' << type_name << ',';
                WriteCsvRows(out, row, {o}, false);
                break;
            case OutputFormat::kJson: {
                JsonWriter json(out, 0);
                json.BeginObject();
                json.Key("row");
                json.Integer(number);
                WriteJsonOutcome(json, row, o);
                json.EndObject();
                out << '\n';
                break;
            }
            case OutputFormat::kText:
                if (o.refused) {
                    out << "row " << number << " refused: " << o.message << "\n\n";
                    break;
                }
                out << "row " << number << ": ";
                WriteText(out, row, o);
                for (const std::string& note : o.notes)
                    out << "note: " << note << '\n';
                out << '\n';
                break;
        }
    }
    return any_refused ? kExitRefused : kExitDone;
}

}  // namespace quarven::calc
