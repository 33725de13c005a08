// Reading a batch line by line and running each row as a command line of its own, so that
// a row is checked and calculated exactly as the same options would be.
#include "calc/batch.h"

#include <cctype>
#include <filesystem>
#include <fstream>

#include "calc/calculation.h"
#include "calc/command.h"
#include "calc/json.h"
#include "calc/line_keys.h"
#include "calc/report.h"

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

class JsonLineReader {
  public:
    explicit JsonLineReader(std::string_view text) : text_(text) {}

    BatchFields Read() {
        BatchFields result;
        Blanks();
        if (!Take('{')) return Fail("a JSON line must be one object");
        Blanks();
        if (Take('}')) return End(result);
        while (true) {
            Blanks();
            std::string key;
            if (!String(key)) return Fail("a member name must be a string");
            Blanks();
            if (!Take(':')) return Fail("a member name must be followed by ':'");
            Blanks();
            std::optional<std::string> value;
            if (at_ < text_.size() && text_[at_] == '"') {
                std::string text;
                if (!String(text)) return Fail("a string is not closed");
                value = text;
            } else if (text_.substr(at_, 4) == "null") {
                at_ += 4;
            } else {
                const std::size_t start = at_;
                while (at_ < text_.size() && std::string_view("+-.eE0123456789").find(text_[at_]) !=
                                                 std::string_view::npos)
                    ++at_;
                if (at_ == start)
                    return Fail("the value of " + key + " must be a string, a number or null");
                value = std::string(text_.substr(start, at_ - start));
            }
            if (value) result.fields.emplace_back(key, *value);
            Blanks();
            if (Take('}')) return End(result);
            if (!Take(',')) return Fail("members must be separated by ','");
        }
    }

  private:
    BatchFields Fail(std::string message) {
        BatchFields result;
        result.error = std::move(message);
        return result;
    }
    BatchFields End(BatchFields& result) {
        Blanks();
        if (at_ != text_.size()) return Fail("text after the object");
        return std::move(result);
    }
    void Blanks() {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_])))
            ++at_;
    }
    bool Take(char c) {
        if (at_ >= text_.size() || text_[at_] != c) return false;
        ++at_;
        return true;
    }
    // A string without \u escapes, which no option value needs.
    bool String(std::string& out) {
        if (!Take('"')) return false;
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"') return true;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size()) return false;
            const char escaped = text_[at_++];
            if (std::string_view("\"\\/").find(escaped) == std::string_view::npos) return false;
            out += escaped;
        }
        return false;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

std::string ColumnList() {
    return "type, er, tand, freq, zo, a, b, t, wall, wavelengths, metal, solve, wr, length, "
           "degrees, insulator";
}

// The command line's arguments without --batch and its value.
std::vector<std::string> BaseArguments(const std::vector<std::string>& args) {
    std::vector<std::string> base;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--batch") {
            ++i;
            continue;
        }
        if (args[i].rfind("--batch=", 0) == 0) continue;
        base.push_back(args[i]);
    }
    return base;
}

struct RowResult {
    std::optional<Request> request;
    std::optional<Outcome> outcome;
    std::string message;  // why the row was refused
    bool refused = false;
};

RowResult RunRow(const std::vector<std::string>& base, const BatchFields& fields) {
    RowResult result;
    if (!fields.error.empty()) {
        result.refused = true;
        result.message = fields.error;
        return result;
    }
    std::vector<std::string> args = base;
    for (const auto& [name, value] : fields.fields) {
        if (name == "type") {
            // A row's text is never read as an option of its own: the value of every other
            // column follows its option, and a type must be a type.
            if (value.empty() || value[0] == '-') {
                result.refused = true;
                result.message = "unknown line type " + value;
                return result;
            }
            args.push_back(value);
        } else {
            args.push_back("--" + name);
            args.push_back(value);
        }
    }
    ParsedArguments parsed = ParseArguments(args);
    if (!parsed.error.empty()) {
        result.refused = true;
        result.message = parsed.error;
        return result;
    }
    parsed.request.batch.reset();
    result.request = parsed.request;
    result.outcome = Calculate(parsed.request, parsed.request.entries);
    if (result.outcome->refusal) {
        result.refused = true;
        result.message = RefusalMessage(*result.outcome->refusal, parsed.request.ascii);
    }
    return result;
}

void WriteRow(std::ostream& out, const Request& base, const CsvColumns& columns, long number,
              const RowResult& row) {
    const std::string type =
        row.request ? std::string(kTypeKeys[Index(row.request->line_type)]) : "";
    switch (base.format) {
        case OutputFormat::kText:
            if (row.refused) {
                out << "row " << number << " refused: " << row.message << "\n\n";
                return;
            }
            out << "row " << number << ": ";
            WriteText(out, *row.request, *row.outcome);
            for (const std::string& note : row.outcome->notes)
                out << "note: " << note << '\n';
            out << '\n';
            return;
        case OutputFormat::kJson: {
            JsonWriter json(out, 0);
            json.BeginObject();
            json.Key("row");
            json.Integer(number);
            json.Key("status");
            json.String(row.refused ? "refused" : "ok");
            if (row.refused) {
                json.Key("message");
                json.String(row.message);
            } else {
                WriteJsonCalculation(json, *row.request, *row.outcome);
            }
            json.EndObject();
            out << '\n';
            return;
        }
        case OutputFormat::kCsv: {
            const std::string lead = std::to_string(number) + "," + type + ",";
            if (row.outcome) {
                WriteCsvRow(out, columns, *row.request, "", *row.outcome, lead);
            } else {
                WriteCsvRefusedRow(out, columns, row.message, lead);
            }
            return;
        }
    }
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

BatchFields ReadJsonLine(std::string_view line) {
    return JsonLineReader(line).Read();
}

int RunBatch(const Request& request, const std::vector<std::string>& args, std::istream& in,
             std::ostream& out, std::ostream& err) {
    std::ifstream file;
    std::istream* source = &in;
    if (*request.batch != "-") {
        std::error_code ignored;
        if (std::filesystem::is_directory(*request.batch, ignored)) {
            err << "quarven-calc: --batch " << *request.batch << " is a directory\n";
            return kExitUsage;
        }
        file.open(*request.batch);
        if (!file) {
            err << "quarven-calc: cannot read --batch " << *request.batch << '\n';
            return kExitUsage;
        }
        source = &file;
    }
    const std::vector<std::string> base = BaseArguments(args);
    CsvColumns columns;
    if (request.format == OutputFormat::kCsv) {
        columns =
            !request.type_per_row ? ColumnsOf(LayoutOf(request, {})) : ColumnsOfEveryType(request);
        WriteCsvHeader(out, columns, "row,type,");
    }

    std::optional<std::vector<std::string>> header;  // CSV columns; none for JSON lines
    bool json_lines = false;
    bool any_refused = false;
    long number = 0;
    std::string line;
    bool too_long = false;
    for (long line_number = 1; ReadLine(*source, line, too_long); ++line_number) {
        const std::string_view text = Stripped(line);
        if (text.empty() || text[0] == '#') continue;
        if (!header && !json_lines) {
            if (text[0] == '{') {
                json_lines = true;
            } else {
                header = SplitCsvLine(text);
                std::string problem = header ? "" : "an unclosed quote";
                for (std::size_t i = 0; header && i < header->size() && problem.empty(); ++i) {
                    std::string& name = (*header)[i];
                    for (char& c : name)
                        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                    if (!IsBatchColumn(name)) problem = "unknown column \"" + name + "\"";
                    for (std::size_t j = 0; j < i && problem.empty(); ++j) {
                        if ((*header)[j] == name) problem = "column " + name + " given twice";
                    }
                }
                if (!problem.empty()) {
                    err << "quarven-calc: --batch line " << line_number << ": " << problem
                        << " (columns: " << ColumnList() << ")\n";
                    return kExitUsage;
                }
                continue;
            }
        }
        ++number;
        BatchFields fields;
        if (too_long) {
            fields.error = "line " + std::to_string(line_number) + " is too long";
        } else if (json_lines) {
            fields = ReadJsonLine(text);
            for (const auto& field : fields.fields) {
                if (fields.error.empty() && !IsBatchColumn(field.first))
                    fields.error =
                        "unknown member \"" + field.first + "\" (names: " + ColumnList() + ")";
            }
        } else {
            const auto values = SplitCsvLine(text);
            if (!values) {
                fields.error = "an unclosed quote";
            } else if (values->size() > header->size()) {
                fields.error = "more fields than the header names";
            } else {
                for (std::size_t i = 0; i < values->size(); ++i) {
                    if (!(*values)[i].empty())
                        fields.fields.emplace_back((*header)[i], (*values)[i]);
                }
            }
        }
        if (!fields.error.empty())
            fields.error = "line " + std::to_string(line_number) + ": " + fields.error;
        const RowResult row = RunRow(base, fields);
        any_refused = any_refused || row.refused;
        WriteRow(out, request, columns, number, row);
    }
    return any_refused ? kExitRefused : kExitDone;
}

}  // namespace quarven::calc
