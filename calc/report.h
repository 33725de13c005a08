// What quarven-calc prints: the inputs and the Electrical data with the screen's labels and
// FormatValue text, as text, JSON or CSV, for one calculation or one row per sweep point or
// batch row. Standard library and engine tables only: never include anything of screen/ or
// ui/.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "calc/calculation.h"
#include "calc/request.h"
#include "calc/sheet.h"

namespace quarven::calc {

struct SweepPoint {
    std::string text;  // the swept input's entry text
    Outcome outcome;
};

// The cells of a line type's rows, from the first accepted point or, when every point was
// refused, from the line's defaults.
Sheet LayoutOf(const Request& request, const std::vector<SweepPoint>& points);

// One calculation without refusal, as the line screen shows it.
void WriteText(std::ostream& out, const Request& request, const Outcome& outcome);
void WriteJson(std::ostream& out, const Request& request, const Outcome& outcome);

// Rows of a sweep, or the single row of one calculation (CSV).
void WriteCsv(std::ostream& out, const Request& request, const std::vector<SweepPoint>& points);
void WriteSweepText(std::ostream& out, const Request& request,
                    const std::vector<SweepPoint>& points);
void WriteSweepJson(std::ostream& out, const Request& request,
                    const std::vector<SweepPoint>& points);

// The CSV columns: "size" on the waveguide, then the keys of the cells.
struct CsvColumns {
    bool size = false;
    std::vector<std::string> keys;
};
CsvColumns ColumnsOf(const Sheet& layout);
// The columns of every line type at once, for a batch whose rows name their types.
CsvColumns ColumnsOfEveryType(const Request& request);

// `lead` is written before the header ("row,type,") and before each row.
void WriteCsvHeader(std::ostream& out, const CsvColumns& columns, std::string_view lead);
// `text` is the swept input's text, shown in a refused row.
void WriteCsvRow(std::ostream& out, const CsvColumns& columns, const Request& request,
                 std::string_view text, const Outcome& outcome, std::string_view lead);
// A row refused before it could be calculated.
void WriteCsvRefusedRow(std::ostream& out, const CsvColumns& columns, std::string_view message,
                        std::string_view lead);

// The members of a calculation in a JSON object that the caller opened and closes.
class JsonWriter;
void WriteJsonCalculation(JsonWriter& json, const Request& request, const Outcome& outcome);

// The notes of an outcome in one line.
std::string JoinedNotes(const std::vector<std::string>& notes);

}  // namespace quarven::calc
