// One calculation of a coplanar or coupled line (cpw, gcpw, coupled-microstrip,
// coupled-stripline) and its figures as cells, each with its key, label and unit: what the
// text, JSON and CSV writers of quarven-calc show and the Python module hands back. The
// figures come from calc/lines and calc/lines_field; the metal and insulator tables are the
// other types'.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/lines/analysis.h"
#include "calc/lines_command.h"
#include "calc/lines_field/line_sections.h"

namespace quarven::calc {

// The line's name, as the screens name theirs.
inline constexpr std::array<std::string_view, lines::kLineKindCount> kLineTitles{{
    "Coplanar waveguide",
    "Grounded coplanar waveguide",
    "Coupled microstrip",
    "Coupled stripline",
}};

// The inputs of the four kinds, each with its key and label; the third dimension is H, or
// b on the coupled stripline.
struct InputCell {
    lines::Field field;
    std::string_view key;
    std::string_view label;
};
inline constexpr std::array<InputCell, lines::kFieldCount> kInputCells{{
    {lines::Field::kEr, "er", "Permittivity Er"},
    {lines::Field::kTand, "tand", "Loss tangent"},
    {lines::Field::kFreq, "freq_mhz", "Test Frequency"},
    {lines::Field::kW, "w_mm", "Track width W"},
    {lines::Field::kS, "s_mm", "Gap S"},
    {lines::Field::kH, "height_mm", "Substrate H"},
    {lines::Field::kT, "t_mm", "Track thickness"},
}};

// The key and label of an input of a kind (the third dimension is b on the coupled
// stripline, the gap a spacing on a pair).
InputCell CellOf(lines::LineKind kind, lines::Field field);

// The target of a design that an option names, in a goal.
std::optional<float>& GoalOf(lines::DesignGoal& goal, lines::DesignTarget target);

// One cell of the output: a value with its key, label and unit.
struct LineCell {
    std::string key;
    std::string label;
    std::string unit;
    float value = 0.0f;
    bool computed = false;
};

// Four significant digits, as the screens show most figures.
std::string Shown(float value);

// The name of the request's metal, as the screens show it ("Copper").
std::string LineMetalName(const LinesRequest& request);

// A calculation: refused with its reason, or the line with its notes and field solution.
struct LineOutcome {
    bool refused = false;
    std::string message;  // why it was refused
    lines::LineInput input;
    lines::LineResult result;
    std::vector<std::string> notes;
    bool design = false;
    std::optional<lines::FieldLine> field;
    lines::LineResult static_result;  // the formula's figures the field is set against
};

// Inputs as given or as the sweep point sets them (`goal`, `input`), with the request's metal
// and insulator, its design and its field solution; refused outside the limits.
LineOutcome CalculateLine(const LinesRequest& request, const lines::DesignGoal& goal,
                          lines::LineInput input);

// The cells of an accepted outcome: its inputs (the solved ones computed), its electrical
// data, the piece of line of --length/--degrees and the field solution, and all of them in
// that order.
std::vector<LineCell> InputCells(const LinesRequest& request, const LineOutcome& o);
std::vector<LineCell> DataCells(const LinesRequest& request, const LineOutcome& o);
std::vector<LineCell> LengthCells(const LinesRequest& request, const LineOutcome& o);
std::vector<LineCell> FieldCells(const LinesRequest& request, const LineOutcome& o);
std::vector<LineCell> AllCells(const LinesRequest& request, const LineOutcome& o);

// The outcome whose cells name the columns of a table of `rows`: the first accepted one, or
// the analysis of the request's inputs when every row was refused.
LineOutcome LineLayoutOf(const LinesRequest& request, const std::vector<LineOutcome>& rows);

}  // namespace quarven::calc
