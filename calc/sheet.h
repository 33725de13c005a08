// The values of one outcome as the calculator reports them: the menu box and the
// Electrical data box of the line screen, each value with its key, label, unit and screen
// text, the results again in the unit common to every line type, and the electrical
// length. Engine tables only: never include anything of screen/ or ui/.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/calculation.h"
#include "calc/request.h"

namespace quarven::calc {

// Keys, labels and units point into the program's constant tables.
struct Cell {
    std::string_view key;    // JSON and CSV key: the quantity with its unit ("a_mm")
    std::string_view label;  // the screen's label, trailing blanks cut
    std::string_view unit;   // plain unit for JSON and CSV
    std::string shown;       // the value's text with its unit suffix, CP437, as on the screen
    std::string number;      // the number of `shown` without blanks and suffix
    float value = 0.0f;
    bool on_screen = true;  // false for a result repeated in the common unit
    bool computed = false;  // a value the recalculation computed rather than took as given
    bool asterisk = false;  // the value the last recalculation solved, marked on the screen
};

struct Sheet {
    LineType line_type = LineType::kCoaxial;
    std::string title;  // "Coaxial line"; the waveguide adds its caption
    std::string metal;  // "Copper"
    std::string caption;
    std::vector<Cell> inputs;  // menu rows 18..LastRow
    std::vector<Cell> data;    // Electrical data entries 18..LastRow, and common-unit repeats
    std::vector<Cell> length;  // the electrical length, when --length or --degrees was given
    std::vector<Cell> field;   // the field solution, with --field (types 1-8)
    std::string field_error;   // why the cross-section has no field solution
};

// The electrical length of a line of `length_mm`, or of the length that gives `degrees`
// at the test frequency. The wavelength is the screen's Line lambda, or the guide
// wavelength on the waveguide.
struct ElectricalLength {
    float length_mm = 0.0f;
    float degrees = 0.0f;
    float delay_ps = 0.0f;  // the group delay: on the waveguide longer than the phase delay
    float loss_db = 0.0f;
};
ElectricalLength LengthOf(const Engine& engine, const LengthRequest& request);

// The cells of an outcome; the length cells when the request asks for them. Without
// `screen_text` the cells hold values only (for CSV, which writes no screen text).
Sheet MakeSheet(const Request& request, const Outcome& outcome, bool screen_text = true);

// The index in AllCells order, the key and the value of each cell of MakeSheet(request,
// outcome), without building the cells or their lists: for many calculations whose values
// alone are kept.
using ValueVisit = std::function<void(std::size_t index, std::string_view key, float value)>;
void ForEachValue(const Request& request, const Outcome& outcome, const ValueVisit& visit);
// The same values written in that order, cell c's at values[c * stride], where the cells'
// keys are known already: no call per cell.
void WriteValues(const Request& request, const Outcome& outcome, float* values, std::size_t stride);

// Inputs, results, length and field solution, in the order of the CSV columns.
std::vector<Cell> AllCells(const Sheet& sheet);

// The cell of a key, or nullptr.
const Cell* FindCell(const Sheet& sheet, std::string_view key);

struct SweepPoint {
    std::string text;  // the swept input's entry text
    Outcome outcome;
};

// The cells of a line type's rows, from the first accepted point or, when every point was
// refused, from the line's defaults.
Sheet LayoutOf(const Request& request, const std::vector<SweepPoint>& points);

}  // namespace quarven::calc
