// Reading a batch line by line and running each row as a command line of its own, so that
// a row is checked and calculated exactly as the same options would be.
#include "calc/batch.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "calc/calculation.h"
#include "calc/command.h"
#include "calc/csv_output.h"
#include "calc/json_output.h"
#include "calc/json_writer.h"
#include "calc/line_keys.h"
#include "calc/lines_command.h"
#include "calc/lines_output.h"
#include "calc/parallel.h"
#include "calc/text_output.h"

namespace quarven::calc {
namespace {

// A line longer than this is refused rather than read into memory whole.
constexpr std::size_t kMaxLineBytes = 64 * 1024;

std::string_view Stripped(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// Reads one line without its end; false at the end of the input. `too_long` is set when
// the line was cut at kMaxLineBytes (the rest of it is skipped).
bool ReadLine(std::istream& in, std::string& line, bool& too_long) {
    line.clear();
    too_long = false;
    std::streambuf* buffer = in.rdbuf();
    bool any = false;
    for (int c; (c = buffer->sbumpc()) != std::char_traits<char>::eof();) {
        any = true;
        if (c == '\n') return true;
        if (line.size() < kMaxLineBytes) {
            line += static_cast<char>(c);
        } else {
            too_long = true;
        }
    }
    return any;
}

std::string ColumnList() {
    std::string list;
    for (const std::string_view column : BatchColumns()) {
        if (!list.empty()) list += ", ";
        list += column;
    }
    return list;
}

// The command line's options without --batch.
std::vector<OptionValue> BaseOptions(const std::vector<std::string>& args) {
    std::string error;  // none: the command line has been read once already
    std::vector<OptionValue> base = OptionsOfArguments(args, error);
    std::erase_if(base, [](const OptionValue& option) { return option.name == "batch"; });
    return base;
}

// The options of a batch row: the command line's `base` with the row's fields after them,
// or why the row is refused (a line that cannot be read, a row of empty fields, a line type
// in the row beside the command line's).
struct RowOptions {
    std::vector<OptionValue> options;
    std::string problem;
};

RowOptions OptionsOfRow(const std::vector<OptionValue>& base, const BatchFields& fields) {
    RowOptions row;
    if (!fields.error.empty()) {
        row.problem = fields.error;
        return row;
    }
    // A row without a value would be the defaults alone, which nobody asked for.
    if (std::all_of(fields.fields.begin(), fields.fields.end(),
                    [](const auto& field) { return field.second.empty(); })) {
        row.problem = "an empty row: none of its fields holds a value";
        return row;
    }
    const auto base_type = std::find_if(
        base.begin(), base.end(), [](const OptionValue& option) { return option.name == "type"; });
    row.options = base;
    for (const auto& [name, value] : fields.fields) {
        if (name == "type" && base_type != base.end() && base_type->value) {
            row.problem = "the line type is given twice: " + *base_type->value +
                          " on the command line and " + value + " in the type column";
            return row;
        }
        // A type must be a type, before anything else of the row is read.
        if (name == "type" && (value.empty() || value[0] == '-')) {
            row.problem = "unknown line type " + value;
            return row;
        }
        row.options.push_back({name, value});
    }
    return row;
}

// A row's request and outcome, of the line family its type is of: a screen type's, or a
// board line's. A row refused before it was read has the board line of the command line, if
// any, and no request otherwise.
struct RowResult {
    std::optional<Request> request;
    std::optional<Outcome> outcome;
    std::optional<LinesRequest> line;
    std::optional<LineOutcome> line_outcome;
    std::string message;  // why the row was refused
    bool refused = false;
};

RowResult RunRow(const std::vector<OptionValue>& base, const BatchFields& fields,
                 const std::optional<LinesRequest>& command_line) {
    RowResult result;
    auto refuse = [&](const std::string& message) {
        result.refused = true;
        result.message = message;
        if (!command_line) return result;
        result.line = command_line;
        result.line_outcome.emplace();
        result.line_outcome->refused = true;
        result.line_outcome->message = message;
        return result;
    };
    RowOptions row = OptionsOfRow(base, fields);
    if (!row.problem.empty()) return refuse(row.problem);
    ParsedArguments parsed = ParseOptions(row.options);
    if (!parsed.error.empty()) return refuse(parsed.error);
    parsed.request.batch.reset();
    if (parsed.request.board) {
        const LinesRequest& line = result.line.emplace(LinesRequestOf(parsed.request));
        result.line_outcome = CalculateLine(line, line.goal, line.input);
        result.refused = result.line_outcome->refused;
        result.message = result.line_outcome->message;
        return result;
    }
    result.request = parsed.request;
    result.outcome = Calculate(parsed.request, parsed.request.entries);
    if (result.outcome->refusal) {
        result.refused = true;
        result.message = RefusalMessage(*result.outcome->refusal, parsed.request.ascii);
    }
    return result;
}

// The type of a row, as its CSV line names it; "" for a row refused before it was read.
std::string TypeOf(const RowResult& row) {
    if (row.line) return std::string(lines::LineKindName(row.line->kind));
    return row.request ? std::string(kTypeKeys[Index(row.request->line_type)]) : "";
}

void WriteRow(std::ostream& out, const Request& base, const CsvColumns& columns, long number,
              const RowResult& row) {
    switch (base.format) {
        case OutputFormat::kText:
            if (row.refused) {
                out << "row " << number << " refused: " << row.message << "\n\n";
                return;
            }
            out << "row " << number << ": ";
            if (row.line) {
                WriteLineText(out, *row.line, *row.line_outcome);
            } else {
                WriteText(out, *row.request, *row.outcome);
            }
            for (const std::string& note : row.line ? row.line_outcome->notes : row.outcome->notes)
                out << "note: " << note << '\n';
            out << '\n';
            return;
        case OutputFormat::kJson: {
            JsonWriter json(out, 0);
            json.BeginObject();
            json.Key("row");
            json.Integer(number);
            if (row.line) {
                WriteLineJson(json, *row.line, *row.line_outcome);
            } else {
                json.Key("status");
                json.String(row.refused ? "refused" : "ok");
                if (row.refused) {
                    json.Key("message");
                    json.String(row.message);
                } else {
                    WriteJsonCalculation(json, *row.request, *row.outcome);
                }
            }
            json.EndObject();
            out << '\n';
            return;
        }
        case OutputFormat::kCsv: {
            const std::string lead = std::to_string(number) + "," + TypeOf(row) + ",";
            if (row.line) {
                WriteLineCsvRow(out, columns, *row.line, *row.line_outcome, lead);
            } else if (row.outcome) {
                WriteCsvRow(out, columns, *row.request, "", *row.outcome, lead);
            } else {
                WriteCsvRefusedRow(out, columns, row.message, lead);
            }
            return;
        }
    }
}

// The CSV columns of a batch: those of the command line's type, or, when the rows name
// their types, those of every screen type and after them those of each board line that a
// row names.
CsvColumns ColumnsOfBatch(const Request& request, const std::vector<RowResult>& rows) {
    if (request.board) {
        const LinesRequest line = LinesRequestOf(request);
        return LineColumnsOf(line, LineLayoutOf(line, {}));
    }
    if (!request.type_per_row) return ColumnsOf(LayoutOf(request, {}));
    CsvColumns columns = ColumnsOfEveryType(request);
    std::set<std::string> seen(columns.keys.begin(), columns.keys.end());
    for (int kind = 0; kind < lines::kLineKindCount; ++kind) {
        const auto named = std::find_if(rows.begin(), rows.end(), [&](const RowResult& row) {
            return row.line && static_cast<int>(row.line->kind) == kind;
        });
        if (named == rows.end()) continue;
        // The columns of the kind's default line, with the command line's --length and
        // --field, as every screen type's are.
        Request plain = request;
        plain.type_per_row = false;
        plain.board.emplace();
        plain.board->kind = static_cast<lines::LineKind>(kind);
        plain.board->input = DefaultLineInput(plain.board->kind);
        const LinesRequest line = LinesRequestOf(plain);
        for (const std::string& key : LineColumnsOf(line, LineLayoutOf(line, {})).keys) {
            if (seen.insert(key).second) columns.keys.push_back(key);
        }
    }
    return columns;
}

// The file that --batch names, or standard input for "-"; nullptr, and why on `err`, when
// it cannot be read.
std::istream* OpenSource(const std::string& name, std::istream& in, std::ifstream& file,
                         std::ostream& err) {
    if (name == "-") return &in;
    std::error_code ignored;
    if (std::filesystem::is_directory(name, ignored)) {
        err << "quarven-calc: --batch " << name << " is a directory\n";
        return nullptr;
    }
    file.open(name);
    if (!file) {
        err << "quarven-calc: cannot read --batch " << name << ": " << std::strerror(errno) << '\n';
        return nullptr;
    }
    return &file;
}

// The CSV header: the column names in lower case; why they cannot be taken, or nothing.
std::string ReadHeader(std::string_view text, std::optional<std::vector<std::string>>& header) {
    header = SplitCsvLine(text);
    if (!header) return "an unclosed quote";
    for (std::size_t i = 0; i < header->size(); ++i) {
        std::string& name = (*header)[i];
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!IsBatchColumn(name)) return "unknown column \"" + name + "\"";
        for (std::size_t j = 0; j < i; ++j) {
            if ((*header)[j] == name) return "column " + name + " given twice";
        }
    }
    return {};
}

// The fields of a row: the members of a JSON line, or the CSV values under the header.
BatchFields FieldsOf(std::string_view text, const std::optional<std::vector<std::string>>& header) {
    BatchFields fields;
    if (!header) {
        fields = ReadJsonLine(text);
        for (const auto& field : fields.fields) {
            if (fields.error.empty() && !IsBatchColumn(field.first))
                fields.error =
                    "unknown member \"" + field.first + "\" (names: " + ColumnList() + ")";
        }
        return fields;
    }
    const auto values = SplitCsvLine(text);
    if (!values) {
        fields.error = "an unclosed quote";
    } else if (values->size() > header->size()) {
        fields.error = "more fields than the header names";
    } else {
        for (std::size_t i = 0; i < values->size(); ++i) {
            if (!(*values)[i].empty()) fields.fields.emplace_back((*header)[i], (*values)[i]);
        }
    }
    return fields;
}

// Reads the batch `name` ("-" for `in`): sets `opened` once the source is open, then adds
// each row (numbered 1, 2, ... by its place) to `rows`, or the reason it cannot be read among
// its fields. Returns kExitUsage, with the reason on `err`, when the source or its header
// cannot be read; kExitDone otherwise.
int ReadBatchRows(const std::string& name, std::istream& in, std::ostream& err, bool& opened,
                  std::vector<BatchFields>& rows) {
    std::ifstream file;
    std::istream* source = OpenSource(name, in, file, err);
    if (source == nullptr) return kExitUsage;
    opened = true;
    std::optional<std::vector<std::string>> header;  // CSV columns; none for JSON lines
    bool json_lines = false;
    std::string line;
    bool too_long = false;
    for (long line_number = 1; ReadLine(*source, line, too_long); ++line_number) {
        const std::string_view text = Stripped(line);
        if (text.empty() || text[0] == '#') continue;
        // The first line tells JSON lines from CSV, whose first line is the header.
        if (!header && !json_lines) {
            json_lines = text[0] == '{';
            if (!json_lines) {
                if (const std::string problem = ReadHeader(text, header); !problem.empty()) {
                    err << "quarven-calc: --batch line " << line_number << ": " << problem
                        << " (columns: " << ColumnList() << ")\n";
                    return kExitUsage;
                }
                continue;
            }
        }
        BatchFields fields;
        if (too_long) {
            fields.error = "longer than " + std::to_string(kMaxLineBytes) + " bytes";
        } else {
            fields = FieldsOf(text, header);
        }
        if (!fields.error.empty())
            fields.error = "line " + std::to_string(line_number) + ": " + fields.error;
        rows.push_back(std::move(fields));
    }
    return kExitDone;
}

}  // namespace

std::optional<std::vector<std::string>> SplitCsvLine(std::string_view line) {
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    bool was_quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c != '"') {
                field += c;
            } else if (i + 1 < line.size() && line[i + 1] == '"') {
                field += '"';
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == '"' && Stripped(field).empty()) {
            quoted = was_quoted = true;
            field.clear();
        } else if (c == ',') {
            fields.push_back(was_quoted ? field : std::string(Stripped(field)));
            field.clear();
            was_quoted = false;
        } else if (!was_quoted || !std::isspace(static_cast<unsigned char>(c))) {
            if (was_quoted) return std::nullopt;  // text after a closing quote
            field += c;
        }
    }
    if (quoted) return std::nullopt;
    fields.push_back(was_quoted ? field : std::string(Stripped(field)));
    return fields;
}

int RunBatch(const Request& request, const std::vector<std::string>& args, std::istream& in,
             std::ostream& out, std::ostream& err, const Progress& progress) {
    const std::vector<OptionValue> base = BaseOptions(args);
    std::vector<BatchFields> rows;
    bool opened = false;
    const int status = ReadBatchRows(*request.batch, in, err, opened, rows);
    const bool csv = request.format == OutputFormat::kCsv;
    // The CSV header stands first even when the batch's own header cannot be read.
    if (status != kExitDone) {
        if (opened && csv) WriteCsvHeader(out, ColumnsOfBatch(request, {}), "row,type,");
        return status;
    }
    const std::optional<LinesRequest> command_line =
        request.board ? std::optional<LinesRequest>(LinesRequestOf(request)) : std::nullopt;
    // The rows are calculated at once on --jobs threads, then written in their order.
    const std::vector<RowResult> results = ParallelMap<RowResult>(
        rows.size(), request.jobs,
        [&](std::size_t i) { return RunRow(base, rows[i], command_line); }, progress);
    CsvColumns columns;
    if (csv) {
        columns = ColumnsOfBatch(request, results);
        WriteCsvHeader(out, columns, "row,type,");
    }
    bool any_refused = false;
    long number = 0;
    for (const RowResult& row : results) {
        ++number;
        any_refused = any_refused || row.refused;
        WriteRow(out, request, columns, number, row);
    }
    return any_refused ? kExitRefused : kExitDone;
}

}  // namespace quarven::calc
