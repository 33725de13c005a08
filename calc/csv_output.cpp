// The CSV writer: the keys of the cells as the header, then every value as the shortest
// decimal that reads back to the same single, and the status and notes of the row.
#include "calc/csv_output.h"

#include <set>

#include "calc/json_writer.h"
#include "calc/line_keys.h"
#include "engine/parameters.h"

namespace quarven::calc {
namespace {

void WriteCsvStatus(std::ostream& out, const Outcome& outcome) {
    out << (outcome.notes.empty() ? "ok" : "note") << ',' << CsvField(JoinedNotes(outcome.notes))
        << '\n';
}

}  // namespace

CsvColumns ColumnsOf(const Sheet& layout) {
    CsvColumns columns;
    columns.size = IsWaveguide(layout.line_type);
    for (const Cell& cell : AllCells(layout))
        columns.keys.emplace_back(cell.key);
    return columns;
}

CsvColumns ColumnsOfEveryType(const Request& request) {
    CsvColumns columns;
    std::set<std::string> seen;
    for (const LineType type : kLineTypes) {
        Request plain;
        plain.line_type = type;
        plain.length = request.length;
        const CsvColumns of_type = ColumnsOf(LayoutOf(plain, {}));
        columns.size = columns.size || of_type.size;
        for (const std::string& key : of_type.keys) {
            if (seen.insert(key).second) columns.keys.push_back(key);
        }
    }
    return columns;
}

void WriteCsvHeader(std::ostream& out, const CsvColumns& columns, std::string_view lead) {
    out << lead;
    if (columns.size) out << "size,";
    for (const std::string& key : columns.keys)
        out << CsvField(key) << ',';
    out << "status,message\n";
}

void WriteCsvRow(std::ostream& out, const CsvColumns& columns, const Request& request,
                 std::string_view text, const Outcome& outcome, std::string_view lead) {
    out << lead;
    if (outcome.refusal) {
        const int row = request.sweep ? request.sweep->row : 0;
        const std::string swept = row ? std::string(InputKeyOf(request.line_type, row).field) : "";
        if (columns.size) out << ',';
        for (const std::string& key : columns.keys)
            out << (key == swept ? CsvField(text) : "") << ',';
        out << "refused," << CsvField(RefusalMessage(*outcome.refusal, false)) << '\n';
        return;
    }
    const Sheet sheet = MakeSheet(request, outcome, false);
    if (columns.size) out << CsvField(sheet.caption) << ',';
    // The columns of a line type follow its cells in order; a batch of every type skips some.
    std::vector<const Cell*> cells;
    for (const std::vector<Cell>* part : {&sheet.inputs, &sheet.data, &sheet.length}) {
        for (const Cell& cell : *part)
            cells.push_back(&cell);
    }
    std::size_t next = 0;
    for (const std::string& key : columns.keys) {
        for (std::size_t tried = 0; tried < cells.size(); ++tried, ++next) {
            const Cell& cell = *cells[next % cells.size()];
            if (cell.key != key) continue;
            out << ShortestText(cell.value);
            ++next;
            break;
        }
        out << ',';
    }
    WriteCsvStatus(out, outcome);
}

void WriteCsvRefusedRow(std::ostream& out, const CsvColumns& columns, std::string_view message,
                        std::string_view lead) {
    out << lead << std::string(columns.keys.size() + (columns.size ? 1 : 0), ',') << "refused,"
        << CsvField(message) << '\n';
}

void WriteCsv(std::ostream& out, const Request& request, const std::vector<SweepPoint>& points) {
    const CsvColumns columns = ColumnsOf(LayoutOf(request, points));
    WriteCsvHeader(out, columns, "");
    for (const SweepPoint& p : points)
        WriteCsvRow(out, columns, request, p.text, p.outcome, "");
}

}  // namespace quarven::calc
