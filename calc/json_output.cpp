// The JSON writer. Every value is a single written as the shortest decimal that reads back
// to it; every key names its quantity with its unit, the same on every line type.
#include "calc/json_output.h"

#include "calc/insulator_lookup.h"
#include "calc/line_keys.h"
#include "engine/parameters.h"

namespace quarven::calc {
namespace {

void WriteCells(JsonWriter& json, const std::vector<Cell>& cells, bool with_computed) {
    json.BeginObject();
    for (const Cell& c : cells) {
        json.Key(c.key);
        WriteQuantity(json, c.label, c.value, c.unit,
                      c.on_screen ? std::optional<std::string_view>(c.number) : std::nullopt,
                      with_computed ? std::optional<bool>(c.computed) : std::nullopt);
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
    json.String(ModeName(request));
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
    if (!sheet.field.empty()) {
        json.Key("field");
        WriteCells(json, sheet.field, false);
        json.Key("field_converged");
        json.Bool(outcome.field && outcome.field->solved && outcome.field->solution.converged);
        json.Key("field_panels");
        json.Integer(outcome.field && outcome.field->solved ? outcome.field->solution.panels : 0);
        json.Key("field_error");
        if (sheet.field_error.empty()) {
            json.Null();
        } else {
            json.String(sheet.field_error);
        }
    }
    WriteNotes(json, outcome.notes);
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
    json.String(row ? InputKeyOf(request.line_type, row).name : std::string_view());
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

}  // namespace quarven::calc
