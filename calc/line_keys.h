// What the command line calls each line type, input and result, and the plain units it
// reports them in. Names and units only: never include anything of screen/ or ui/.
#pragma once

#include <array>
#include <string_view>

#include "calc/option_names.h"
#include "engine/display_tables.h"
#include "engine/format.h"
#include "engine/parameters.h"

namespace quarven::calc {

// The TYPE argument, by line type.
inline constexpr std::array<std::string_view, kLineTypeCount> kTypeKeys{{
    "coax",
    "square-coax",
    "trough",
    "balanced",
    "wire-one",
    "wire-two",
    "stripline",
    "microstrip",
    "waveguide",
}};

// What the command line calls an input: the option that enters it, its unit and its JSON
// and CSV key (the counterpart of DataKey for a result).
struct InputKey {
    std::string_view name;   // option name without "--"
    std::string_view unit;   // plain ASCII unit ("" for none)
    std::string_view field;  // JSON and CSV key: the quantity with its unit
};

// Inputs by InputIndex (18..31), like kLabelTable: the option that enters each, and the
// computed outside sizes of the waveguide.
inline constexpr std::array<InputKey, 32> kInputKeys{{
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {InputOptionName("er"), "", "er"},                    // 18
    {InputOptionName("tand"), "", "tand"},                // 19
    {InputOptionName("freq"), "MHz", "freq_mhz"},         // 20
    {InputOptionName("zo"), "ohm", "zo_ohm"},             // 21
    {InputOptionName("a"), "mm", "a_mm"},                 // 22
    {InputOptionName("b"), "mm", "b_mm"},                 // 23
    {InputOptionName("t"), "mm", "t_mm"},                 // 24
    {InputOptionName("freq"), "MHz", "freq_mhz"},         // 25 guide frequency
    {InputOptionName("a"), "mm", "a_mm"},                 // 26
    {InputOptionName("b"), "mm", "b_mm"},                 // 27
    {InputOptionName("wall"), "mm", "wall_mm"},           // 28
    {InputOptionName("wavelengths"), "", "wavelengths"},  // 29
    {"h", "mm", "h_mm"},                                  // 30 outside width, computed
    {"e", "mm", "e_mm"},                                  // 31 outside height, computed
}};

// A result's key, and the same quantity in the unit common to every line type where the
// screen shows it in another (the loss per 100 m also as per m, a cut-off in GHz also in
// MHz), so that one key means one quantity in one unit on every line type.
struct DataKey {
    std::string_view field{};
    std::string_view unit{};
    std::string_view common_field{};  // "" when the screen's unit is the common one
    std::string_view common_unit{};
    long double common_per_unit = 1.0L;                 // common units per screen unit
    DataLabel common_label = DataLabel::kLossPerMetre;  // the label of the common figure
};

// Results by DataLabel. The cut-off is in GHz on the TEM lines and in MHz on the waveguide,
// so it is chosen by the format mode (see DataKeyOf).
inline constexpr std::array<DataKey, kDataLabelCount> kDataKeys{{
    {"loss_db_per_m", "dB/m"},
    {"loss_db_per_100m", "dB/100m", "loss_db_per_m", "dB/m", 0.01L, DataLabel::kLossPerMetre},
    {"line_lambda_mm", "mm"},
    {"capacitance_pf_per_m", "pF/m"},
    {"inductance_nh_per_m", "nH/m"},
    {"velocity_factor_percent", "%"},
    {"cutoff_ghz", "GHz", "cutoff_mhz", "MHz", 1000.0L, DataLabel::kCutOff},
    {"dispersion_percent", "%"},
    {"effective_er", ""},
    {"skin_depth_um", "um"},
    {"next_mode_mhz", "MHz"},
    {"physical_length_mm", "mm"},
    {"guide_lambda_mm", "mm"},
    {"waveguide_zo_ohm", "ohm"},
    {"below_cutoff_db_per_mm", "dB/mm"},
}};

// The waveguide's cut-off, shown in MHz.
inline constexpr DataKey kCutoffMhzKey{"cutoff_mhz", "MHz"};

constexpr const DataKey& DataKeyOf(DataLabel label, FormatMode mode) {
    if (label == DataLabel::kCutOff && mode == FormatMode::kMhz) return kCutoffMhzKey;
    return kDataKeys[static_cast<std::size_t>(label)];
}

// The rows of Dimensions A and B (the waveguide's inside width and height).
constexpr int DimensionARow(LineType line_type) {
    return IsWaveguide(line_type) ? row::kGuideA : row::kDimensionA;
}
constexpr int DimensionBRow(LineType line_type) {
    return IsWaveguide(line_type) ? row::kGuideB : row::kDimensionB;
}

constexpr const InputKey& InputKeyOf(LineType line_type, int row) {
    return kInputKeys[InputIndex(line_type, row)];
}

// Menu row of the input called `name` on a line type, or 0 when the type has no such input.
constexpr int InputRow(LineType line_type, std::string_view name) {
    for (int row = kFirstRow; row <= LastEditableRow(line_type); ++row) {
        if (InputKeyOf(line_type, row).name == name) return row;
    }
    return 0;
}

}  // namespace quarven::calc
