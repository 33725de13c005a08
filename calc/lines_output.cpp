// The text, JSON and CSV of a board line: its cells under their labels, keys and units, as
// the other types write theirs.
#include "calc/lines_output.h"

#include <algorithm>
#include <cstdio>

#include "calc/calculation.h"
#include "calc/lines_plot.h"

namespace quarven::calc {
namespace {

std::string UnitText(const std::string& unit, bool ascii) {
    if (unit == "ohm") return ascii ? "ohm" : "\u03a9";
    if (unit == "um") return ascii ? "um" : "\u00b5m";
    return unit;
}

void WriteTextCells(std::ostream& out, const std::vector<LineCell>& cells, bool ascii) {
    for (const LineCell& c : cells) {
        std::string label = c.label;
        if (label.size() < 16) label.resize(16, ' ');
        out << label << ' ' << Shown(c.value);
        if (!c.unit.empty()) out << ' ' << UnitText(c.unit, ascii);
        if (c.computed) out << '*';
        out << '\n';
    }
}

void WriteJsonCells(JsonWriter& json, std::string_view name, const std::vector<LineCell>& cells,
                    bool with_computed) {
    json.Key(name);
    json.BeginObject();
    for (const LineCell& c : cells) {
        json.Key(c.key);
        WriteQuantity(json, c.label, c.value, c.unit, Shown(c.value),
                      with_computed ? std::optional<bool>(c.computed) : std::nullopt);
    }
    json.EndObject();
}

}  // namespace

void WriteLineJson(JsonWriter& json, const LinesRequest& request, const LineOutcome& o) {
    json.Key("type");
    json.String(lines::LineKindName(request.kind));
    json.Key("line");
    json.String(kLineTitles[static_cast<std::size_t>(request.kind)]);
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
    json.String(LineMetalName(request));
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

void WriteLineText(std::ostream& out, const LinesRequest& request, const LineOutcome& o) {
    out << kLineTitles[static_cast<std::size_t>(request.kind)] << "\n\n";
    WriteTextCells(out, InputCells(request, o), request.ascii);
    out << "\nElectrical data " << LineMetalName(request) << '\n';
    WriteTextCells(out, DataCells(request, o), request.ascii);
    if (request.length) {
        out << '\n';
        WriteTextCells(out, LengthCells(request, o), request.ascii);
    }
    if (!o.field) return;
    out << "\nField solution\n";
    const std::vector<LineCell> cells = FieldCells(request, o);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const LineCell& c = cells[i];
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

CsvColumns LineColumnsOf(const LinesRequest& request, const LineOutcome& layout) {
    CsvColumns columns;
    for (const LineCell& cell : AllCells(request, layout))
        columns.keys.push_back(cell.key);
    return columns;
}

void WriteLineCsvRow(std::ostream& out, const CsvColumns& columns, const LinesRequest& request,
                     const LineOutcome& o, std::string_view lead) {
    if (o.refused) {
        WriteCsvRefusedRow(out, columns, o.message, lead);
        return;
    }
    out << lead;
    if (columns.size) out << ',';
    const std::vector<LineCell> cells = AllCells(request, o);
    for (const std::string& key : columns.keys) {
        const auto cell = std::find_if(cells.begin(), cells.end(),
                                       [&](const LineCell& c) { return c.key == key; });
        if (cell != cells.end()) out << ShortestText(cell->value);
        out << ',';
    }
    out << "ok," << CsvField(JoinedNotes(o.notes)) << '\n';
}

void WriteLineCsv(std::ostream& out, const LinesRequest& request,
                  const std::vector<LineOutcome>& rows) {
    const CsvColumns columns = LineColumnsOf(request, LineLayoutOf(request, rows));
    WriteCsvHeader(out, columns, "");
    for (const LineOutcome& o : rows)
        WriteLineCsvRow(out, columns, request, o, "");
}

void WriteLineJsonDocument(std::ostream& out, const LinesRequest& request,
                           const std::vector<LineOutcome>& rows, bool sweep) {
    JsonWriter json(out, 1);
    if (sweep) json.BeginArray();
    for (const LineOutcome& o : rows) {
        json.BeginObject();
        WriteLineJson(json, request, o);
        json.EndObject();
    }
    if (sweep) json.EndArray();
    out << '\n';
}

void WriteLineSweepText(std::ostream& out, const LinesRequest& request,
                        const std::vector<LineOutcome>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) out << '\n';
        if (rows[i].refused) {
            out << "refused: " << rows[i].message << '\n';
            continue;
        }
        WriteLineText(out, request, rows[i]);
        for (const std::string& note : rows[i].notes)
            out << "note: " << note << '\n';
    }
}

LineFamily<LineOutcome> BoardFamily(const LinesRequest& request) {
    LineFamily<LineOutcome> family;
    family.calculate = [&request](std::optional<std::size_t> i) {
        lines::DesignGoal goal = request.goal;
        lines::LineInput input = request.input;
        if (i) {
            const LinesSweep& sweep = *request.sweep;
            const float value = std::stof(sweep.point_texts[*i]);
            if (sweep.target) {
                GoalOf(goal, *sweep.target) = value;
            } else {
                lines::ValueOf(input, sweep.field) = value;
            }
        }
        return CalculateLine(request, goal, input);
    };
    family.refusal = [](const LineOutcome& o) -> std::optional<std::string> {
        if (!o.refused) return std::nullopt;
        return o.message;
    };
    family.notes = [](const LineOutcome& o) -> const std::vector<std::string>& { return o.notes; };
    family.write = [&request](std::ostream& out, const std::vector<LineOutcome>& points,
                              bool sweep) {
        switch (request.format) {
            case OutputFormat::kCsv:
                WriteLineCsv(out, request, points);
                return;
            case OutputFormat::kJson:
                WriteLineJsonDocument(out, request, points, sweep);
                return;
            case OutputFormat::kText:
                break;
        }
        if (sweep) {
            WriteLineSweepText(out, request, points);
        } else {
            WriteLineText(out, request, points.front());
        }
    };
    family.plot = [&request](const std::vector<LineOutcome>& points) {
        return LineSweepPlot(request, points);
    };
    return family;
}

}  // namespace quarven::calc
