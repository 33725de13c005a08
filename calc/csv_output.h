// quarven-calc's CSV output: a header line of keys and one line per calculation, sweep
// point or batch row. Engine tables only: never include anything of screen/ or ui/.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "calc/calculation.h"
#include "calc/request.h"
#include "calc/sheet.h"

namespace quarven::calc {

// Rows of a sweep, or the single row of one calculation.
void WriteCsv(std::ostream& out, const Request& request, const std::vector<SweepPoint>& points);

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

}  // namespace quarven::calc
