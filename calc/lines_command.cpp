// quarven-calc for the coplanar and coupled lines: options, sweeps, batches and the three
// output forms. The calculation and its cells are calc/lines_outcome; the metal and
// insulator tables and the unit suffixes are those of the other types.
#include "calc/lines_command.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "calc/batch.h"
#include "calc/command.h"
#include "calc/insulator_lookup.h"
#include "calc/json_writer.h"
#include "calc/lines_outcome.h"
#include "calc/lines_plot.h"
#include "calc/plot.h"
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

void WriteJsonOutcome(JsonWriter& json, const LinesRequest& request, const LineOutcome& o) {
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

std::string JoinedNotes(const std::vector<std::string>& notes) {
    std::string joined;
    for (const std::string& note : notes)
        joined += (joined.empty() ? "" : "; ") + note;
    return joined;
}

// The CSV rows of outcomes; `header` adds the header line first, of the columns of an
// accepted line of the kind (the default's, when every point was refused).
void WriteCsvRows(std::ostream& out, const LinesRequest& request,
                  const std::vector<LineOutcome>& rows, bool header) {
    const std::vector<LineCell> columns = AllCells(request, LineLayoutOf(request, rows));
    if (header) {
        for (const LineCell& c : columns)
            out << c.key << ',';
        out << "status,message\n";
    }
    for (const LineOutcome& o : rows) {
        if (o.refused) {
            for (std::size_t i = 0; i < columns.size(); ++i)
                out << ',';
            out << "refused," << CsvField(o.message) << '\n';
            continue;
        }
        for (const LineCell& c : AllCells(request, o))
            out << ShortestText(c.value) << ',';
        out << "ok," << CsvField(JoinedNotes(o.notes)) << '\n';
    }
}

void WriteText(std::ostream& out, const LinesRequest& request, const LineOutcome& o) {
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

}  // namespace

int RunLines(const LinesRequest& request, std::ostream& out, std::ostream& err,
             const Progress& progress) {
    if (!request.sweep) {
        const LineOutcome o = CalculateLine(request, request.goal, request.input);
        if (o.refused) {
            err << "quarven-calc: refused: " << o.message << '\n';
            return kExitRefused;
        }
        for (const std::string& note : o.notes)
            err << "quarven-calc: note: " << note << '\n';
        switch (request.format) {
            case OutputFormat::kText:
                WriteText(out, request, o);
                break;
            case OutputFormat::kJson: {
                JsonWriter json(out, 1);
                json.BeginObject();
                WriteJsonOutcome(json, request, o);
                json.EndObject();
                out << '\n';
                break;
            }
            case OutputFormat::kCsv:
                WriteCsvRows(out, request, {o}, true);
                break;
        }
        return kExitDone;
    }
    // A sweep: each point a calculation of its own.
    const LinesSweep& sweep = *request.sweep;
    // The points are calculated at once on --jobs threads and kept in their order.
    const std::vector<LineOutcome> rows = ParallelMap<LineOutcome>(
        sweep.point_texts.size(), request.jobs,
        [&](std::size_t i) {
            lines::DesignGoal goal = request.goal;
            lines::LineInput input = request.input;
            const float value = std::stof(sweep.point_texts[i]);
            if (sweep.target) {
                GoalOf(goal, *sweep.target) = value;
            } else {
                lines::ValueOf(input, sweep.field) = value;
            }
            return CalculateLine(request, goal, input);
        },
        progress);
    bool any_refused = false;
    for (const LineOutcome& o : rows)
        any_refused = any_refused || o.refused;
    std::string svg;
    if (request.plot) {
        std::string error;
        const std::vector<std::string> fields =
            LinePlotFields(request, LineLayoutOf(request, rows), error);
        if (!error.empty()) {
            err << "quarven-calc: " << error << "\nTry 'quarven-calc --help'.\n";
            return kExitUsage;
        }
        svg = LinePlotSvg(request, rows, fields);
    }
    switch (request.format) {
        case OutputFormat::kCsv:
            WriteCsvRows(out, request, rows, true);
            break;
        case OutputFormat::kJson: {
            JsonWriter json(out, 1);
            json.BeginArray();
            for (const LineOutcome& o : rows) {
                json.BeginObject();
                WriteJsonOutcome(json, request, o);
                json.EndObject();
            }
            json.EndArray();
            out << '\n';
            break;
        }
        case OutputFormat::kText:
            for (std::size_t i = 0; i < rows.size(); ++i) {
                if (i > 0) out << '\n';
                if (rows[i].refused) {
                    out << "refused: " << rows[i].message << '\n';
                    continue;
                }
                WriteText(out, request, rows[i]);
                for (const std::string& note : rows[i].notes)
                    out << "note: " << note << '\n';
            }
            break;
    }
    if (request.plot && !WritePlotFile(*request.plot, svg, err)) return kExitUsage;
    return any_refused ? kExitRefused : kExitDone;
}

int RunLinesBatch(const LinesRequest& request, const std::vector<OptionValue>& options,
                  std::istream& in, std::ostream& out, std::ostream& err,
                  const Progress& progress) {
    // The command line's options apply to every row; a row's own follow them.
    std::vector<OptionValue> base = options;
    std::erase_if(base, [](const OptionValue& o) { return o.name == "batch"; });
    const std::string type_name(lines::LineKindName(request.kind));
    std::vector<BatchFields> rows;
    const int status = ReadBatchRows(
        *request.batch, in, err,
        [&] {
            if (request.format != OutputFormat::kCsv) return;
            out << "row,type,";
            for (const LineCell& c : AllCells(request, LineLayoutOf(request, {})))
                out << c.key << ',';
            out << "status,message\n";
        },
        rows);
    if (status != kExitDone) return status;
    // The rows are calculated at once on --jobs threads, then written in their order.
    struct Row {
        LinesRequest request;
        LineOutcome outcome;
    };
    const std::vector<Row> results = ParallelMap<Row>(
        rows.size(), request.jobs,
        [&](std::size_t i) {
            const RowOptions row_options = OptionsOfRow(base, rows[i]);
            std::string problem = row_options.problem;
            Row row{request, {}};
            if (problem.empty()) {
                const ParsedArguments parsed = ParseOptions(row_options.options);
                problem = parsed.error;
                if (problem.empty()) {
                    row.request = LinesRequestOf(parsed.request);
                    row.request.format = request.format;
                }
            }
            if (problem.empty()) {
                row.outcome = CalculateLine(row.request, row.request.goal, row.request.input);
            } else {
                row.outcome.refused = true;
                row.outcome.message = problem;
            }
            return row;
        },
        progress);
    bool any_refused = false;
    long number = 0;
    for (const Row& result : results) {
        ++number;
        const LinesRequest& row = result.request;
        const LineOutcome& o = result.outcome;
        any_refused = any_refused || o.refused;
        switch (request.format) {
            case OutputFormat::kCsv:
                out << number << ',' << type_name << ',';
                WriteCsvRows(out, row, {o}, false);
                break;
            case OutputFormat::kJson: {
                JsonWriter json(out, 0);
                json.BeginObject();
                json.Key("row");
                json.Integer(number);
                WriteJsonOutcome(json, row, o);
                json.EndObject();
                out << '\n';
                break;
            }
            case OutputFormat::kText:
                if (o.refused) {
                    out << "row " << number << " refused: " << o.message << "\n\n";
                    break;
                }
                out << "row " << number << ": ";
                WriteText(out, row, o);
                for (const std::string& note : o.notes)
                    out << "note: " << note << '\n';
                out << '\n';
                break;
        }
    }
    return any_refused ? kExitRefused : kExitDone;
}

}  // namespace quarven::calc
