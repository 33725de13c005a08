// The board lines' part of quarven-calc: their inputs, choices and checks of the options,
// their request, and the family that the one driver of a calculation or sweep runs. The
// calculation and its cells are calc/lines_outcome, the writers and the family of the one
// calculation driver calc/lines_output; the metal and insulator tables and the unit suffixes
// are those of the other types.
#include "calc/lines_command.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "calc/insulator_lookup.h"
#include "calc/lines_outcome.h"
#include "calc/typed_names.h"
#include "calc/units.h"
#include "engine/parameters.h"

namespace quarven::calc {
namespace {

using lines::Field;
using lines::LineKind;

// The defaults, by LineKind: FR-4 (Er 4.3, tan d 0.02) with 35 um copper at 1 GHz; a 50 ohm
// coplanar line on 1.6 mm, pairs of about 100 ohm differential.
constexpr std::array<lines::LineInput, lines::kLineKindCount> kDefaults{{
    {1.0f, 0.2f, 1.6f, 0.035f, 4.3f, 0.02f, 1000.0f, 5.8e7f},
    {1.0f, 0.2f, 1.6f, 0.035f, 4.3f, 0.02f, 1000.0f, 5.8e7f},
    {0.15f, 0.2f, 0.1f, 0.035f, 4.3f, 0.02f, 1000.0f, 5.8e7f},
    {0.15f, 0.2f, 0.4f, 0.0175f, 4.3f, 0.02f, 1000.0f, 5.8e7f},
}};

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
    return name == "a" || name == "wall" || name == "wavelengths" || name == "wr";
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

std::string ReadBoardInputs(const Arguments& a, Request& r) {
    BoardLine& board = *r.board;
    const LineKind kind = board.kind;
    const std::string type_name(lines::LineKindName(kind));
    std::array<bool, lines::kFieldCount> given{};
    for (const auto& [name, value] : a.inputs) {
        if (IsScreenOnly(name)) {
            return "--" + name + " does not apply to " + type_name +
                   " (inputs: " + InputList(kind) + ")";
        }
        if (const std::optional<Field> field = FieldNamed(kind, name)) {
            bool& was_given = given[static_cast<std::size_t>(*field)];
            if (was_given) return "--" + name + " given twice";
            was_given = true;
            std::string error;
            const std::optional<float> v = ValueOf(name, UnitOf(kind, *field), value, error);
            if (!v) return error;
            lines::ValueOf(board.input, *field) = *v;
            continue;
        }
        if (const std::optional<lines::DesignTarget> target = TargetNamed(kind, name)) {
            std::optional<float>& goal = GoalOf(board.goal, *target);
            if (goal) return "--" + name + " given twice";
            std::string error;
            goal = ValueOf(name, "ohm", value, error);
            if (!goal) return error;
            continue;
        }
        return "--" + name + " is not an input of " + type_name + " (inputs: " + InputList(kind) +
               ")";
    }
    return {};
}

std::string ReadBoardChoices(const Arguments& a, Request& r) {
    BoardLine& board = *r.board;
    const std::string type_name(lines::LineKindName(board.kind));
    if (a.Given("wr")) {
        return "--wr does not apply to " + type_name + " (inputs: " + InputList(board.kind) + ")";
    }
    if (const std::optional<std::string>& solve = a.Value("solve")) {
        if (*solve != "w" && *solve != "s") return "--solve takes w or s on " + type_name;
        board.goal.solve = *solve == "w" ? lines::SolveFor::kWidth : lines::SolveFor::kGap;
    }
    return {};
}

std::string ReadBoardSweep(const std::string& name, const Arguments& a, Request& r,
                           Quantity& quantity) {
    BoardLine& board = *r.board;
    const LineKind kind = board.kind;
    std::string unit = "ohm";
    if (const std::optional<Field> field = FieldNamed(kind, name)) {
        if (a.HasInput(name)) return "--" + name + " is both given and swept";
        board.swept_field = *field;
        unit = std::string(UnitOf(kind, *field));
    } else if (const std::optional<lines::DesignTarget> target = TargetNamed(kind, name)) {
        if (GoalOf(board.goal, *target)) return "--" + name + " is both given and swept";
        board.swept_target = target;
        GoalOf(board.goal, *target) = 0.0f;  // a design; each point sets it
    } else {
        return "--sweep " + name + " is not an input of " + std::string(lines::LineKindName(kind)) +
               " (inputs: " + InputList(kind) + ")";
    }
    quantity = QuantityOf(name, unit);
    return {};
}

std::string CheckBoardLine(const Arguments& a, const Request& r) {
    const BoardLine& board = *r.board;
    const lines::DesignGoal& goal = board.goal;
    const bool coupled = lines::IsCoupled(board.kind);
    const bool design = IsBoardDesign(board);
    if (goal.zcomm_ohm && !goal.zdiff_ohm) return "--zcomm needs --zdiff";
    const bool solve_given = a.Given("solve");
    if (solve_given && !design) return coupled ? "--solve needs --zdiff" : "--solve needs --zo";
    if (solve_given && goal.zcomm_ohm)
        return "--zdiff with --zcomm solves both W and S: leave out --solve";
    const bool solves_w = design && (goal.zcomm_ohm || goal.solve == lines::SolveFor::kWidth);
    const bool solves_s = design && (goal.zcomm_ohm || goal.solve == lines::SolveFor::kGap);
    const std::string target = coupled ? "--zdiff" : "--zo";
    if (solves_w && a.HasInput("w")) return target + " solves the track width: leave out --w";
    if (solves_s && a.HasInput("s")) return target + " solves the gap: leave out --s";
    return {};
}

bool IsBoardDesign(const BoardLine& board) {
    return lines::IsCoupled(board.kind) ? board.goal.zdiff_ohm.has_value()
                                        : board.goal.zo_ohm.has_value();
}

LinesRequest LinesRequestOf(const Request& request) {
    const BoardLine& board = *request.board;
    LinesRequest r;
    r.kind = board.kind;
    r.input = board.input;
    r.goal = board.goal;
    if (request.sweep) {
        LinesSweep& sweep = r.sweep.emplace();
        sweep.field = board.swept_field;
        sweep.target = board.swept_target;
        sweep.point_texts = request.sweep->point_texts;
        sweep.logarithmic = request.sweep->logarithmic;
    }
    r.length = request.length;
    r.plot = request.plot;
    if (request.metal_index) r.metal_index = *request.metal_index;
    r.insulator_index = request.insulator_index;
    r.batch = request.batch;
    if (request.field) r.field_tolerance_percent = request.field_tolerance_percent;
    r.format = request.format;
    r.ascii = request.ascii;
    r.jobs = request.jobs;
    return r;
}

}  // namespace quarven::calc
