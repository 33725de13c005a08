// The cells of an outcome, and the electrical length of a line from the screen's results.
#include "calc/sheet.h"

#include <array>
#include <cmath>
#include <cstdio>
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
float CommonValue(float screen_value, const DataKey& key) {
    return Store(static_cast<long double>(screen_value) * key.common_per_unit);
}

Cell CommonCell(float screen_value, const DataKey& key, bool screen_text) {
    Cell cell;
    cell.key = key.common_field;
    if (screen_text) cell.label = TrimmedLabel(DataLabelText(key.common_label));
    cell.unit = key.common_unit;
    cell.value = CommonValue(screen_value, key);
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

// A cell of the field solution: four significant figures, then the unit.
Cell FieldCell(std::string_view key, std::string_view label, std::string_view unit, double value) {
    Cell cell;
    cell.key = key;
    cell.label = label;
    cell.unit = unit;
    cell.value = std::isfinite(value) ? Store(value) : std::numeric_limits<float>::quiet_NaN();
    cell.computed = true;
    char number[32];
    std::snprintf(number, sizeof number, "%.4g", static_cast<double>(cell.value));
    cell.number = std::isfinite(cell.value) ? number : "-";
    cell.shown = cell.number;
    if (!unit.empty()) {
        cell.shown += ' ';
        cell.shown.append(unit);
    }
    return cell;
}

// The field solution's cells: each figure with the formula's difference from it.
std::vector<Cell> FieldCells(LineType type, const std::optional<FieldFigures>& field) {
    const bool solved = field && field->solved;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto of = [&](double v) { return solved ? v : nan; };
    const FieldFigures f = solved ? *field : FieldFigures{};
    std::vector<Cell> cells{
        FieldCell("field_zo_ohm", "Zo of the line", "ohm", of(f.solution.zo_ohm)),
        FieldCell("field_zo_diff_percent", "Formula's Zo", "%", of(f.zo_diff_percent)),
    };
    // The lines whose dielectric fills only part of the field.
    if (IsPlanar(type) || type == LineType::kTrough) {
        cells.push_back(
            FieldCell("field_effective_er", "Effective Er.", "", of(f.solution.effective_er)));
        cells.push_back(FieldCell("field_effective_er_diff_percent", "Formula's Er.", "%",
                                  of(f.effective_er_diff_percent)));
    }
    cells.push_back(FieldCell("field_capacitance_pf_per_m", "Capacitance/mtr", "pF/m",
                              of(f.solution.capacitance_pf_per_m)));
    cells.push_back(FieldCell("field_capacitance_diff_percent", "Formula's C", "%",
                              of(f.capacitance_diff_percent)));
    cells.push_back(FieldCell("field_inductance_nh_per_m", "Inductance/mtr", "nH/m",
                              of(f.solution.inductance_nh_per_m)));
    cells.push_back(FieldCell("field_inductance_diff_percent", "Formula's L", "%",
                              of(f.inductance_diff_percent)));
    const bool loss = solved && f.solution.has_loss;
    cells.push_back(FieldCell("field_loss_db_per_m", "Conductor loss", "dB/m",
                              loss ? f.conductor_loss_db_per_m : nan));
    cells.push_back(FieldCell("field_loss_diff_percent", "Formula's loss", "%",
                              loss ? f.loss_diff_percent : nan));
    cells.push_back(FieldCell("field_error_estimate_percent", "Error estimate", "%",
                              of(f.solution.error_estimate_percent)));
    cells.push_back(FieldCell("field_loss_error_estimate_percent", "Loss error est.", "%",
                              loss ? f.solution.loss_error_estimate_percent : nan));
    return cells;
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

namespace {

// The lists of a sheet that a cell belongs to.
enum class Part { kInputs, kData, kLength, kField };

// Every cell of an outcome, in the order of AllCells: add(part, key, value, make) for each,
// where make() builds the cell, which a caller of the values alone leaves unbuilt.
template <typename Add>
void EachCell(const Request& request, const Outcome& outcome, bool screen_text, Add add) {
    const Engine& e = outcome.engine;
    const LineType type = e.edit.line_type;
    for (int row = kFirstRow; row <= LastRow(type); ++row) {
        const std::size_t index = InputIndex(type, row);
        const InputKey& key = kInputKeys[index];
        const float value = Input(e.parameters, type, row);
        add(Part::kInputs, key.field, value, [&] {
            Cell cell = MakeCell(key.field, kLabelTable[index], key.unit, value, kValueModes[index],
                                 screen_text);
            cell.asterisk = row == e.solved_row;
            cell.computed = cell.asterisk || (IsWaveguide(type) && row >= row::kGuideH);
            return cell;
        });
    }
    for (std::size_t entry = 0; entry < ResultCount(type); ++entry) {
        const DataRow data_row = DataRows(type)[entry];
        const DataKey& key = DataKeyOf(data_row.label, data_row.mode);
        const float value = e.electrical_data.entries[entry];
        add(Part::kData, key.field, value, [&] {
            return MakeCell(key.field, DataLabelText(data_row.label), key.unit, value,
                            data_row.mode, screen_text);
        });
        if (!key.common_field.empty()) {
            add(Part::kData, key.common_field, CommonValue(value, key),
                [&] { return CommonCell(value, key, screen_text); });
        }
    }
    if (request.length) {
        const ElectricalLength l = LengthOf(e, *request.length);
        struct LengthRow {
            std::string_view key, label, unit;
            float value;
        };
        const std::array<LengthRow, 4> rows{{
            {"length_mm", "Line length", "mm", l.length_mm},
            {"electrical_length_deg", "Electrical len.", "deg", l.degrees},
            {"delay_ps", "Delay", "ps", l.delay_ps},
            {"loss_db", "Loss of length", "dB", l.loss_db},
        }};
        for (const LengthRow& r : rows) {
            add(Part::kLength, r.key, r.value,
                [&] { return LengthCell(r.key, r.label, r.unit, r.value); });
        }
    }
    if (request.field && !IsWaveguide(type)) {
        for (Cell& cell : FieldCells(type, outcome.field))
            add(Part::kField, cell.key, cell.value, [&] { return std::move(cell); });
    }
}

}  // namespace

Sheet MakeSheet(const Request& request, const Outcome& outcome, bool screen_text) {
    const Engine& e = outcome.engine;
    const LineType type = e.edit.line_type;
    Sheet sheet;
    sheet.line_type = type;
    sheet.title = std::string(LineTypeName(type));
    sheet.caption = outcome.caption;
    if (IsWaveguide(type)) sheet.title += "  " + outcome.caption;
    sheet.metal = Trimmed(kMetalTable[static_cast<std::size_t>(e.metal_index)].name);
    // One allocation for each list: a result may be repeated in the common unit.
    sheet.inputs.reserve(static_cast<std::size_t>(LastRow(type) - kFirstRow + 1));
    sheet.data.reserve(2 * ResultCount(type));
    const std::array<std::vector<Cell>*, 4> parts{&sheet.inputs, &sheet.data, &sheet.length,
                                                  &sheet.field};
    EachCell(request, outcome, screen_text,
             [&parts](Part part, std::string_view, float, const auto& make) {
                 parts[static_cast<std::size_t>(part)]->push_back(make());
             });
    if (request.field && !IsWaveguide(type) && outcome.field && !outcome.field->solved)
        sheet.field_error = outcome.field->error;
    return sheet;
}

void ForEachValue(const Request& request, const Outcome& outcome, const ValueVisit& visit) {
    std::size_t index = 0;
    EachCell(request, outcome, false, [&](Part, std::string_view key, float value, const auto&) {
        visit(index++, key, value);
    });
}

void WriteValues(const Request& request, const Outcome& outcome, float* values,
                 std::size_t stride) {
    EachCell(request, outcome, false, [&](Part, std::string_view, float value, const auto&) {
        *values = value;
        values += stride;
    });
}

std::vector<Cell> AllCells(const Sheet& sheet) {
    std::vector<Cell> cells = sheet.inputs;
    cells.insert(cells.end(), sheet.data.begin(), sheet.data.end());
    cells.insert(cells.end(), sheet.length.begin(), sheet.length.end());
    cells.insert(cells.end(), sheet.field.begin(), sheet.field.end());
    return cells;
}

const Cell* FindCell(const Sheet& sheet, std::string_view key) {
    for (const std::vector<Cell>* cells :
         {&sheet.inputs, &sheet.data, &sheet.length, &sheet.field}) {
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
    // The layout only: the field solution's cells without solving it.
    Sheet layout = MakeSheet(plain, Calculate(plain, plain.entries));
    if (request.field && !IsWaveguide(request.line_type))
        layout.field = FieldCells(request.line_type, std::nullopt);
    return layout;
}

}  // namespace quarven::calc
