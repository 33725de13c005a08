// The text writers over the Sheet of an outcome. Text keeps the screen's layout of a row: a
// 15-column label, the value text, and the asterisk in the value's tenth column.
#include "calc/text_output.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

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

// The value of a field cell for the text block, padded to the column of the comparison.
std::string FieldValue(const Cell& cell, bool ascii, double scale, std::string_view unit) {
    char number[32];
    std::snprintf(number, sizeof number, "%.4g", static_cast<double>(cell.value) * scale);
    std::string text = number;
    if (unit.empty()) return text;
    text += ' ';
    if (unit == "ohm") {
        text += TerminalText("\xEA", ascii);
    } else {
        text.append(unit);
    }
    return text;
}

// "Field solution": each figure with the formula's difference from it, the solver's error
// estimate, and a note where formula and field part by more than the note's bounds.
void WriteFieldBlock(std::ostream& out, const Request& request, const Sheet& sheet) {
    out << "\nField solution\n";
    if (!sheet.field_error.empty()) {
        out << "not solved: " << sheet.field_error << '\n';
        return;
    }
    // The loss in the screen's unit: per metre on the planar lines, per 100 m on the others.
    const bool per_metre = IsPlanar(sheet.line_type);
    const Cell* diff_zo = FindCell(sheet, "field_zo_diff_percent");
    const Cell* diff_loss = FindCell(sheet, "field_loss_diff_percent");
    for (const Cell& cell : sheet.field) {
        if (cell.unit == "%") continue;  // the differences and estimates, written beside
        const bool loss = cell.key == "field_loss_db_per_m";
        std::string label(loss && !per_metre ? "Cond. loss/100m" : cell.label);
        label.resize(std::max(label.size(), kLabelWidth + 1), ' ');
        std::string value = loss ? (std::isfinite(cell.value)
                                        ? FieldValue(cell, request.ascii, per_metre ? 1 : 100, "dB")
                                        : "- (a track of zero thickness)")
                                 : FieldValue(cell, request.ascii, 1,
                                              cell.unit == "pF/m"   ? "pF"
                                              : cell.unit == "nH/m" ? "nH"
                                                                    : cell.unit);
        const std::string diff_key =
            cell.key == "field_zo_ohm"                 ? "field_zo_diff_percent"
            : cell.key == "field_effective_er"         ? "field_effective_er_diff_percent"
            : cell.key == "field_capacitance_pf_per_m" ? "field_capacitance_diff_percent"
            : cell.key == "field_inductance_nh_per_m"  ? "field_inductance_diff_percent"
            : loss                                     ? "field_loss_diff_percent"
                                                       : "";
        if (const Cell* diff = diff_key.empty() ? nullptr : FindCell(sheet, diff_key);
            diff && std::isfinite(diff->value)) {
            // Pad to 14 characters as they show: a UTF-8 sign counts once.
            const auto shown = static_cast<std::size_t>(std::count_if(
                value.begin(), value.end(), [](char ch) { return (ch & 0xC0) != 0x80; }));
            if (shown < 14) value.append(14 - shown, ' ');
            char text[48];
            std::snprintf(text, sizeof text, " formula %+.2f %%", static_cast<double>(diff->value));
            value += text;
        }
        out << TrimmedRight(label + value) << '\n';
    }
    const Cell* estimate = FindCell(sheet, "field_error_estimate_percent");
    const Cell* loss_estimate = FindCell(sheet, "field_loss_error_estimate_percent");
    char text[96];
    std::snprintf(text, sizeof text, "Error estimate  %.3g %% (tolerance %g %%)",
                  static_cast<double>(estimate->value), request.field_tolerance_percent);
    out << text;
    if (std::isfinite(loss_estimate->value))
        out << ", loss " << FieldValue(*loss_estimate, request.ascii, 1, "%");
    out << '\n';
    if (std::isfinite(diff_zo->value) && std::fabs(diff_zo->value) > kFieldZoNotePercent) {
        std::snprintf(text, sizeof text,
                      "note: the formula's Zo is %+.1f %% off the field solution (more than %g %%)",
                      static_cast<double>(diff_zo->value), kFieldZoNotePercent);
        out << text << '\n';
    }
    if (std::isfinite(diff_loss->value) && std::fabs(diff_loss->value) > kFieldLossNotePercent) {
        std::snprintf(text, sizeof text,
                      "note: the formula's conductor loss is %+.0f %% off the field solution (more "
                      "than %g %%)",
                      static_cast<double>(diff_loss->value), kFieldLossNotePercent);
        out << text << '\n';
    }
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
    if (!sheet.field.empty()) WriteFieldBlock(out, request, sheet);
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
