// The JSON and CSV writers. Every value is a single written as the shortest decimal that
// reads back to it; every key names its quantity with its unit, the same on every line type.
#include <set>

#include "calc/json.h"
#include "calc/line_keys.h"
#include "calc/materials.h"
#include "calc/report.h"
#include "engine/display_tables.h"
#include "engine/parameters.h"

namespace quarven::calc {
namespace {

std::string Mode(const Request& request) {
    return IsDesign(request) ? "design" : "analysis";
}

void WriteCells(JsonWriter& json, const std::vector<Cell>& cells, bool with_computed) {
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
        if (c.on_screen) {
            json.String(c.number);
        } else {
            json.Null();
        }
        if (with_computed) {
            json.Key("computed");
            json.Bool(c.computed);
        }
        json.EndObject();
    }
    json.EndObject();
}

void WriteNotes(JsonWriter& json, const std::vector<std::string>& notes) {
    json.Key("notes");
    json.BeginArray();
    for (const std::string& note : notes)
        json.String(note);
    json.EndArray();
}

// The members every JSON document starts with.
void WriteHead(JsonWriter& json, const Request& request, const Sheet& sheet) {
    const std::size_t type = Index(request.line_type);
    json.Key("type");
    json.String(kTypeKeys[type]);
    json.Key("line");
    json.String(LineTypeName(request.line_type));
    json.Key("mode");
    json.String(Mode(request));
    json.Key("metal");
    json.String(sheet.metal);
    if (request.insulator_index) {
        json.Key("insulator");
        json.String(InsulatorName(*request.insulator_index));
    }
}

void WriteOutcomeMembers(JsonWriter& json, const Request& request, const Sheet& sheet,
                         const Outcome& outcome) {
    if (IsWaveguide(request.line_type)) {
        json.Key("caption");
        json.String(sheet.caption);
    }
    json.Key("inputs");
    WriteCells(json, sheet.inputs, true);
    json.Key("data");
    WriteCells(json, sheet.data, false);
    if (!sheet.length.empty()) {
        json.Key("length");
        WriteCells(json, sheet.length, false);
    }
    WriteNotes(json, outcome.notes);
}

void WriteCsvStatus(std::ostream& out, const Outcome& outcome) {
    out << (outcome.notes.empty() ? "ok" : "note") << ',' << CsvField(JoinedNotes(outcome.notes))
        << '\n';
}

}  // namespace

void WriteJsonCalculation(JsonWriter& json, const Request& request, const Outcome& outcome) {
    const Sheet sheet = MakeSheet(request, outcome);
    WriteHead(json, request, sheet);
    WriteOutcomeMembers(json, request, sheet, outcome);
}

void WriteJson(std::ostream& out, const Request& request, const Outcome& outcome) {
    JsonWriter json(out, 2);
    json.BeginObject();
    WriteJsonCalculation(json, request, outcome);
    json.EndObject();
    out << '\n';
}

void WriteSweepJson(std::ostream& out, const Request& request,
                    const std::vector<SweepPoint>& points) {
    const Sheet layout = LayoutOf(request, points);
    JsonWriter json(out, 4);
    json.BeginObject();
    WriteHead(json, request, layout);
    const int row = request.sweep ? request.sweep->row : 0;
    json.Key("sweep");
    json.String(row ? InputKey(request.line_type, row).name : std::string_view());
    json.Key("points");
    json.BeginArray();
    for (const SweepPoint& p : points) {
        json.BeginObject();
        json.Key("input");
        json.String(p.text);
        if (p.outcome.refusal) {
            json.Key("status");
            json.String("refused");
            json.Key("message");
            json.String(RefusalMessage(*p.outcome.refusal, false));
        } else {
            json.Key("status");
            json.String("ok");
            WriteOutcomeMembers(json, request, MakeSheet(request, p.outcome), p.outcome);
        }
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    out << '\n';
}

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
        const std::string swept = row ? std::string(InputKey(request.line_type, row).field) : "";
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
