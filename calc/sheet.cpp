// The cells of an outcome, and the electrical length of a line from the screen's results.
#include "calc/sheet.h"

#include <cmath>
#include <limits>

#include "calc/line_keys.h"
#include "engine/display_tables.h"
#include "engine/format.h"
#include "engine/parameters.h"

namespace quarven::calc {
namespace {

// Speed of light in mm per ps, the engine's 299793 km/s.
constexpr long double kLightMmPerPs = 0.299793L;
// The engine's free-space wavelength 299793 / f, in mm with f in MHz.
constexpr long double kLightMmMhz = 299793.0L;

// A label without its trailing blanks, still in its table.
std::string_view TrimmedLabel(std::string_view label) {
    while (!label.empty() && label.back() == ' ')
        label.remove_suffix(1);
    return label;
}

// A result rounded to the single it is stored as; beyond the range of a single, infinity
// (written as null), as the conversion itself is undefined there.
float Store(long double value) {
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    if (std::fabs(value) > std::numeric_limits<float>::max())
        return value > 0 ? kInfinity : -kInfinity;
    return static_cast<float>(value);
}

Cell MakeCell(std::string_view key, std::string_view label, std::string_view unit, float value,
              FormatMode mode, bool screen_text = true) {
    Cell cell;
    cell.key = key;
    cell.unit = unit;
    cell.value = value;
    if (!screen_text) return cell;
    cell.label = TrimmedLabel(label);
    // The text as the screen shows it, which may take a larger unit to fit its field; the number
    // stays in the cell's own unit.
    cell.shown = FormatToFit(value, mode).text;
    const std::string in_unit = FormatValue(value, mode).text;
    const std::size_t suffix = kUnitTable[Index(mode)].size();
    cell.number = Trimmed(std::string_view(in_unit).substr(0, in_unit.size() - suffix));
    return cell;
}

// A result repeated in the common unit: not shown on the screen, so without screen text.
Cell CommonCell(const Cell& screen, const DataKey& key, bool screen_text) {
    Cell cell;
    cell.key = key.common_field;
    if (screen_text) cell.label = TrimmedLabel(DataLabelText(key.common_label));
    cell.unit = key.common_unit;
    cell.value = Store(static_cast<long double>(screen.value) * key.common_per_unit);
    cell.on_screen = false;
    return cell;
}

// A length cell, written like a screen value: FormatValue's digits, then the unit.
Cell LengthCell(std::string_view key, std::string_view label, std::string_view unit, float value) {
    Cell cell = MakeCell(key, label, "", value, FormatMode::kPlain);
    cell.unit = unit;
    cell.shown.resize(cell.shown.size() - kUnitTable[Index(FormatMode::kPlain)].size());
    cell.shown += ' ';
    cell.shown += unit;
    return cell;
}

}  // namespace

ElectricalLength LengthOf(const Engine& e, const LengthRequest& request) {
    const LineType type = e.edit.line_type;
    const bool waveguide = IsWaveguide(type);
    const ElectricalData& data = e.electrical_data;
    // The wavelength on the line: Line lambda, or the guide wavelength.
    const long double lambda_mm =
        waveguide ? data[WaveguideResult::kGuideLambdaMm] : data[LineResult::kLineLambda];
    const long double freq_mhz =
        Input(e.parameters, type, waveguide ? row::kGuideFrequency : row::kTestFrequency);
    // Loss per metre: the loss is per 100 m except on the stripline and the microstrip.
    const long double loss = waveguide ? data[WaveguideResult::kLoss] : data[LineResult::kLoss];
    const long double loss_db_per_m = IsPlanar(type) ? loss : loss / 100.0L;

    ElectricalLength length;
    const long double length_mm =
        request.by_degrees ? request.value / 360.0L * lambda_mm : request.value;
    length.length_mm = Store(length_mm);
    length.degrees = Store(request.by_degrees ? request.value : 360.0L * length_mm / lambda_mm);
    // A TEM line carries a signal at v = lambda f. The waveguide carries it at the group
    // velocity c lambda0 / lambda_g, its phase moving faster at c lambda_g / lambda0.
    const long double velocity_mm_per_ps =
        waveguide ? kLightMmPerPs * (kLightMmMhz / freq_mhz) / lambda_mm
                  : lambda_mm * freq_mhz * 1e-6L;
    length.delay_ps = Store(length_mm / velocity_mm_per_ps);
    length.loss_db = Store(loss_db_per_m * length_mm / 1000.0L);
    return length;
}

Sheet MakeSheet(const Request& request, const Outcome& outcome, bool screen_text) {
    const Engine& e = outcome.engine;
    const LineType type = e.edit.line_type;
    Sheet sheet;
    sheet.line_type = type;
    sheet.title = std::string(LineTypeName(type));
    sheet.caption = outcome.caption;
    if (IsWaveguide(type)) sheet.title += "  " + outcome.caption;
    sheet.metal = Trimmed(kMetalTable[static_cast<std::size_t>(e.metal_index)].name);
    for (int row = kFirstRow; row <= LastRow(type); ++row) {
        const std::size_t index = InputIndex(type, row);
        const InputKey& key = kInputKeys[index];
        Cell cell = MakeCell(key.field, kLabelTable[index], key.unit,
                             Input(e.parameters, type, row), kValueModes[index], screen_text);
        cell.asterisk = row == e.solved_row;
        cell.computed = cell.asterisk || (IsWaveguide(type) && row >= row::kGuideH);
        sheet.inputs.push_back(cell);
    }
    for (std::size_t entry = 0; entry < ResultCount(type); ++entry) {
        const DataRow data_row = DataRows(type)[entry];
        const DataKey& key = DataKeyOf(data_row.label, data_row.mode);
        sheet.data.push_back(MakeCell(key.field, DataLabelText(data_row.label), key.unit,
                                      e.electrical_data.entries[entry], data_row.mode,
                                      screen_text));
        if (!key.common_field.empty())
            sheet.data.push_back(CommonCell(sheet.data.back(), key, screen_text));
    }
    if (request.length) {
        const ElectricalLength l = LengthOf(e, *request.length);
        sheet.length = {
            LengthCell("length_mm", "Line length", "mm", l.length_mm),
            LengthCell("electrical_length_deg", "Electrical len.", "deg", l.degrees),
            LengthCell("delay_ps", "Delay", "ps", l.delay_ps),
            LengthCell("loss_db", "Loss of length", "dB", l.loss_db),
        };
    }
    return sheet;
}

std::vector<Cell> AllCells(const Sheet& sheet) {
    std::vector<Cell> cells = sheet.inputs;
    cells.insert(cells.end(), sheet.data.begin(), sheet.data.end());
    cells.insert(cells.end(), sheet.length.begin(), sheet.length.end());
    return cells;
}

const Cell* FindCell(const Sheet& sheet, std::string_view key) {
    for (const std::vector<Cell>* cells : {&sheet.inputs, &sheet.data, &sheet.length}) {
        for (const Cell& cell : *cells) {
            if (cell.key == key) return &cell;
        }
    }
    return nullptr;
}

Sheet LayoutOf(const Request& request, const std::vector<SweepPoint>& points) {
    for (const SweepPoint& p : points) {
        if (!p.outcome.refusal) return MakeSheet(request, p.outcome);
    }
    Request plain;
    plain.line_type = request.line_type;
    plain.length = request.length;
    return MakeSheet(plain, Calculate(plain, plain.entries));
}

}  // namespace quarven::calc
