// What quarven-calc prints: the inputs and the Electrical data with the screen's labels and
// FormatValue text, as text, JSON or CSV, for one calculation or one row per sweep point.
// Standard library and engine tables only: never include anything of screen/ or ui/.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "calculation.h"
#include "request.h"

namespace quarven::calc {

struct Cell {
    std::string key;     // option name of an input, or the key of a result
    std::string label;   // the screen's label, trailing blanks cut
    std::string unit;    // plain unit for JSON and CSV
    std::string shown;   // FormatValue text with its unit suffix, CP437, as on the screen
    std::string number;  // the number of `shown` without blanks and suffix
    float value = 0.0f;
    bool computed = false;  // a value the recalculation computed rather than took as given
    bool asterisk = false;  // the value the last recalculation solved, marked on the screen
};

struct Sheet {
    std::string title;  // "Coaxial line"; the waveguide adds its caption
    std::string metal;  // "Copper"
    std::string caption;
    std::vector<Cell> inputs;  // menu rows 18..LastRow
    std::vector<Cell> data;    // Electrical data entries 18..LastRow
};

// The line screen's menu box and Electrical data box of an outcome.
Sheet MakeSheet(const Outcome& outcome);

struct SweepPoint {
    std::string text;  // the swept input's entry text
    Outcome outcome;
};

// One calculation without refusal.
void WriteText(std::ostream& out, const Sheet& sheet, bool ascii);
void WriteJson(std::ostream& out, const Request& request, const Outcome& outcome);

// Rows of a sweep, or the single row of one calculation (CSV).
void WriteCsv(std::ostream& out, const Request& request, const std::vector<SweepPoint>& points);
void WriteSweepText(std::ostream& out, const Request& request,
                    const std::vector<SweepPoint>& points);
void WriteSweepJson(std::ostream& out, const Request& request,
                    const std::vector<SweepPoint>& points);

}  // namespace quarven::calc
