// Text, JSON and CSV writers over the Sheet of an outcome. Text keeps the screen's layout of
// a row: a 15-column label, the value text, and the asterisk in the value's tenth column.
#include "report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "display_tables.h"
#include "format.h"
#include "line_keys.h"
#include "parameters.h"

namespace quarven::calc {
namespace {

// The screen writes the label at column 13 and the value at column 28.
constexpr std::size_t kLabelWidth = 15;
// The asterisk stands at column 37, the value's tenth character.
constexpr std::size_t kAsteriskColumn = 9;

std::string TrimmedRight(std::string text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

Cell MakeCell(std::string_view key, std::string_view label, std::string_view unit, float value,
              int mode) {
    Cell cell;
    cell.key = key;
    cell.label = Trimmed(label);
    cell.unit = unit;
    cell.value = value;
    cell.shown = FormatValue(value, mode).text;
    const std::size_t suffix = kUnitTable[static_cast<std::size_t>(mode)].size();
    cell.number = Trimmed(std::string_view(cell.shown).substr(0, cell.shown.size() - suffix));
    return cell;
}

std::string ScreenRow(const Cell& cell, bool ascii) {
    std::string label = cell.label;
    label.resize(std::max(label.size(), kLabelWidth), ' ');
    std::string value = cell.shown;
    if (cell.asterisk) {
        if (value.size() <= kAsteriskColumn) value.resize(kAsteriskColumn + 1, ' ');
        value[kAsteriskColumn] = '*';
    }
    return TrimmedRight(TerminalText(label + value, ascii));
}

// JSON numbers have no infinity and no NaN; nine significant digits give a single exactly.
std::string JsonNumber(float value) {
    if (!std::isfinite(value)) return "null";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
    return buffer;
}

std::string JsonString(std::string_view text) {
    std::string json = "\"";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (u < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", u);
            json += buffer;
        } else {
            json += c;
        }
    }
    return json + "\"";
}

std::string CsvField(std::string_view text) {
    if (text.find_first_of(",\"\n") == std::string_view::npos) return std::string(text);
    std::string field = "\"";
    for (const char c : text) {
        if (c == '"') field += '"';
        field += c;
    }
    return field + "\"";
}

std::string JoinedNotes(const std::vector<std::string>& notes) {
    std::string joined;
    for (const std::string& note : notes) {
        if (!joined.empty()) joined += "; ";
        joined += note;
    }
    return joined;
}

std::string Mode(const Request& request) {
    return IsDesign(request) ? "design" : "analysis";
}

void WriteJsonCells(std::ostream& out, const std::vector<Cell>& cells, bool with_computed,
                    const std::string& indent) {
    out << "{";
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const Cell& c = cells[i];
        out << (i ? "," : "") << "\n"
            << indent << "  " << JsonString(c.key) << ": {\"label\": " << JsonString(c.label)
            << ", \"value\": " << JsonNumber(c.value) << ", \"unit\": " << JsonString(c.unit)
            << ", \"shown\": " << JsonString(c.number);
        if (with_computed) out << ", \"computed\": " << (c.computed ? "true" : "false");
        out << "}";
    }
    out << "\n" << indent << "}";
}

void WriteJsonNotes(std::ostream& out, const std::vector<std::string>& notes) {
    out << "[";
    for (std::size_t i = 0; i < notes.size(); ++i)
        out << (i ? ", " : "") << JsonString(notes[i]);
    out << "]";
}

// The members every JSON document starts with.
void WriteJsonHead(std::ostream& out, const Request& request, const Sheet& sheet) {
    out << "{\n  \"type\": " << JsonString(kTypeKeys[static_cast<std::size_t>(request.line_type)])
        << ",\n  \"line\": "
        << JsonString(kLineTypeNames[static_cast<std::size_t>(request.line_type)].substr(2))
        << ",\n  \"mode\": " << JsonString(Mode(request))
        << ",\n  \"metal\": " << JsonString(sheet.metal);
}

std::string Header(const Cell& cell) {
    return cell.unit.empty() ? cell.key : cell.key + " (" + cell.unit + ")";
}

std::vector<Cell> AllCells(const Sheet& sheet) {
    std::vector<Cell> cells = sheet.inputs;
    cells.insert(cells.end(), sheet.data.begin(), sheet.data.end());
    return cells;
}

// The cell layout of a line type, taken from its default outcome so that a refused first
// point still gives the header.
Sheet LayoutOf(const Request& request, const std::vector<SweepPoint>& points) {
    for (const SweepPoint& p : points) {
        if (!p.outcome.refusal) return MakeSheet(p.outcome);
    }
    Request plain;
    plain.line_type = request.line_type;
    return MakeSheet(Calculate(plain, plain.entries));
}

}  // namespace

Sheet MakeSheet(const Outcome& outcome) {
    const Engine& e = outcome.engine;
    const int type = e.edit.line_type;
    Sheet sheet;
    sheet.title = std::string(kLineTypeNames[static_cast<std::size_t>(type)].substr(2));
    sheet.caption = outcome.caption;
    if (type == kWaveguide) sheet.title += "  " + outcome.caption;
    sheet.metal = Trimmed(kMetalTable[static_cast<std::size_t>(e.metal_index)].name);
    for (int row = kFirstRow; row <= LastRow(type); ++row) {
        const std::size_t index = static_cast<std::size_t>(row + LabelOffset(type));
        const Key& key = kInputKeys[index];
        Cell cell = MakeCell(key.name, kLabelTable[index], key.unit, Input(e.parameters, type, row),
                             kValueModes[index]);
        cell.asterisk = type != kWaveguide && row == 21 + e.computed_row;
        cell.computed = cell.asterisk || (type == kWaveguide && row >= 23);
        sheet.inputs.push_back(cell);
    }
    for (int entry = 18; entry <= LastRow(type); ++entry) {
        const DataRow data_row = DataRowOf(type, entry);
        const Key& key = kDataKeys[static_cast<std::size_t>(data_row.label)];
        sheet.data.push_back(
            MakeCell(key.name, kDataLabels[static_cast<std::size_t>(data_row.label)],
                     DataUnit(data_row.label, data_row.mode),
                     e.electrical_data[static_cast<std::size_t>(entry)], data_row.mode));
    }
    return sheet;
}

void WriteText(std::ostream& out, const Sheet& sheet, bool ascii) {
    out << sheet.title << "\n\n";
    for (const Cell& cell : sheet.inputs)
        out << ScreenRow(cell, ascii) << '\n';
    // The heading row of the box carries the metal name, as on the screen.
    out << "\nElectrical data " << sheet.metal << '\n';
    for (const Cell& cell : sheet.data)
        out << ScreenRow(cell, ascii) << '\n';
}

void WriteJson(std::ostream& out, const Request& request, const Outcome& outcome) {
    const Sheet sheet = MakeSheet(outcome);
    WriteJsonHead(out, request, sheet);
    if (request.line_type == kWaveguide) out << ",\n  \"caption\": " << JsonString(sheet.caption);
    out << ",\n  \"inputs\": ";
    WriteJsonCells(out, sheet.inputs, true, "  ");
    out << ",\n  \"data\": ";
    WriteJsonCells(out, sheet.data, false, "  ");
    out << ",\n  \"notes\": ";
    WriteJsonNotes(out, outcome.notes);
    out << "\n}\n";
}

void WriteCsv(std::ostream& out, const Request& request, const std::vector<SweepPoint>& points) {
    const bool waveguide = request.line_type == kWaveguide;
    const std::vector<Cell> layout = AllCells(LayoutOf(request, points));
    if (waveguide) out << "size,";
    for (const Cell& cell : layout)
        out << CsvField(Header(cell)) << ',';
    out << "status,message\n";
    const int swept_row = request.sweep ? request.sweep->row : 0;
    for (const SweepPoint& p : points) {
        if (p.outcome.refusal) {
            if (waveguide) out << ',';
            for (std::size_t i = 0; i < layout.size(); ++i) {
                const bool swept = static_cast<int>(i) + kFirstRow == swept_row;
                out << (swept ? CsvField(p.text) : "") << ',';
            }
            out << "refused," << CsvField(RefusalMessage(*p.outcome.refusal, false)) << '\n';
            continue;
        }
        const Sheet sheet = MakeSheet(p.outcome);
        if (waveguide) out << CsvField(sheet.caption) << ',';
        for (const Cell& cell : AllCells(sheet))
            out << JsonNumber(cell.value) << ',';
        out << (p.outcome.notes.empty() ? "ok" : "note") << ','
            << CsvField(JoinedNotes(p.outcome.notes)) << '\n';
    }
}

void WriteSweepText(std::ostream& out, const Request& request,
                    const std::vector<SweepPoint>& points) {
    const bool waveguide = request.line_type == kWaveguide;
    const std::vector<Cell> layout = AllCells(LayoutOf(request, points));
    const int swept_row = request.sweep ? request.sweep->row : 0;

    // Cells per line: the size of a waveguide, then every input and result; free text after.
    std::vector<std::vector<std::string>> lines;
    std::vector<std::string> trailers;
    std::vector<std::string> keys;
    std::vector<std::string> units;
    if (waveguide) {
        keys.push_back("size");
        units.push_back("");
    }
    for (const Cell& cell : layout) {
        keys.push_back(cell.key);
        units.push_back(cell.unit);
    }
    lines.push_back(keys);
    trailers.push_back("");
    lines.push_back(units);
    trailers.push_back("");
    for (const SweepPoint& p : points) {
        std::vector<std::string> cells;
        if (p.outcome.refusal) {
            if (waveguide) cells.push_back("-");
            for (std::size_t i = 0; i < layout.size(); ++i)
                cells.push_back(static_cast<int>(i) + kFirstRow == swept_row ? p.text : "-");
            lines.push_back(cells);
            trailers.push_back("refused: " + RefusalMessage(*p.outcome.refusal, request.ascii));
            continue;
        }
        const Sheet sheet = MakeSheet(p.outcome);
        if (waveguide) cells.push_back(sheet.caption);
        for (const Cell& cell : AllCells(sheet))
            cells.push_back(cell.number + (cell.asterisk ? "*" : ""));
        lines.push_back(cells);
        trailers.push_back(p.outcome.notes.empty() ? "" : "note: " + JoinedNotes(p.outcome.notes));
    }

    std::vector<std::size_t> widths(keys.size(), 0);
    for (const auto& cells : lines) {
        for (std::size_t i = 0; i < cells.size(); ++i)
            widths[i] = std::max(widths[i], TerminalText(cells[i], request.ascii).size());
    }
    for (std::size_t n = 0; n < lines.size(); ++n) {
        std::string line;
        for (std::size_t i = 0; i < lines[n].size(); ++i) {
            const std::string cell = TerminalText(lines[n][i], request.ascii);
            line += (i ? "  " : "") + std::string(widths[i] - cell.size(), ' ') + cell;
        }
        if (!trailers[n].empty()) line += "  " + trailers[n];
        out << TrimmedRight(line) << '\n';
    }
}

void WriteSweepJson(std::ostream& out, const Request& request,
                    const std::vector<SweepPoint>& points) {
    const Sheet layout = LayoutOf(request, points);
    WriteJsonHead(out, request, layout);
    const int row = request.sweep ? request.sweep->row : 0;
    out << ",\n  \"sweep\": "
        << JsonString(row ? InputKey(request.line_type, row).name : std::string_view())
        << ",\n  \"points\": [";
    for (std::size_t i = 0; i < points.size(); ++i) {
        const SweepPoint& p = points[i];
        out << (i ? "," : "") << "\n    {\"input\": " << JsonString(p.text);
        if (p.outcome.refusal) {
            out << ", \"status\": \"refused\", \"message\": "
                << JsonString(RefusalMessage(*p.outcome.refusal, false)) << "}";
            continue;
        }
        const Sheet sheet = MakeSheet(p.outcome);
        out << ", \"status\": \"ok\"";
        if (request.line_type == kWaveguide) out << ", \"caption\": " << JsonString(sheet.caption);
        out << ",\n     \"inputs\": ";
        WriteJsonCells(out, sheet.inputs, true, "     ");
        out << ",\n     \"data\": ";
        WriteJsonCells(out, sheet.data, false, "     ");
        out << ",\n     \"notes\": ";
        WriteJsonNotes(out, p.outcome.notes);
        out << "}";
    }
    out << "\n  ]\n}\n";
}

}  // namespace quarven::calc
