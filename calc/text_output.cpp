// The text writers over the Sheet of an outcome. Text keeps the screen's layout of a row: a
// 15-column label, the value text, and the asterisk in the value's tenth column.
#include "calc/text_output.h"

#include <algorithm>

#include "calc/line_keys.h"
#include "engine/parameters.h"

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

std::string ScreenRow(const Cell& cell, bool ascii) {
    std::string label(cell.label);
    label.resize(std::max(label.size(), kLabelWidth), ' ');
    std::string value = cell.shown;
    if (cell.asterisk) {
        if (value.size() <= kAsteriskColumn) value.resize(kAsteriskColumn + 1, ' ');
        value[kAsteriskColumn] = '*';
    }
    return TrimmedRight(TerminalText(label + value, ascii));
}

// The columns of a sweep table: what the screen shows, then the electrical length.
std::vector<Cell> TableCells(const Sheet& sheet) {
    std::vector<Cell> cells;
    for (const Cell& cell : AllCells(sheet)) {
        if (cell.on_screen) cells.push_back(cell);
    }
    return cells;
}

}  // namespace

void WriteText(std::ostream& out, const Request& request, const Outcome& outcome) {
    const Sheet sheet = MakeSheet(request, outcome);
    out << sheet.title << "\n\n";
    for (const Cell& cell : sheet.inputs)
        out << ScreenRow(cell, request.ascii) << '\n';
    // The heading row of the box carries the metal name, as on the screen.
    out << "\nElectrical data " << sheet.metal << '\n';
    for (const Cell& cell : sheet.data) {
        if (cell.on_screen) out << ScreenRow(cell, request.ascii) << '\n';
    }
    if (!sheet.length.empty()) {
        out << '\n';
        for (const Cell& cell : sheet.length)
            out << ScreenRow(cell, request.ascii) << '\n';
    }
}

void WriteSweepText(std::ostream& out, const Request& request,
                    const std::vector<SweepPoint>& points) {
    const bool waveguide = IsWaveguide(request.line_type);
    const std::vector<Cell> layout = TableCells(LayoutOf(request, points));
    const int swept_row = request.sweep ? request.sweep->row : 0;
    const std::string swept_key =
        swept_row ? std::string(InputKeyOf(request.line_type, swept_row).field) : "";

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
        keys.emplace_back(cell.key);
        units.emplace_back(cell.unit);
    }
    lines.push_back(keys);
    trailers.push_back("");
    lines.push_back(units);
    trailers.push_back("");
    for (const SweepPoint& p : points) {
        std::vector<std::string> cells;
        if (p.outcome.refusal) {
            if (waveguide) cells.push_back("-");
            for (const Cell& cell : layout)
                cells.push_back(cell.key == swept_key ? p.text : "-");
            lines.push_back(cells);
            trailers.push_back("refused: " + RefusalMessage(*p.outcome.refusal, request.ascii));
            continue;
        }
        const Sheet sheet = MakeSheet(request, p.outcome);
        if (waveguide) cells.push_back(sheet.caption);
        for (const Cell& cell : TableCells(sheet))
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

}  // namespace quarven::calc
