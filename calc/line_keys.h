// What the command line calls each line type, input and result, and the plain units it
// reports them in. Names and units only: never include anything of screen/ or ui/.
#pragma once

#include <array>
#include <string_view>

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

struct Key {
    std::string_view name;   // option name without "--"
    std::string_view unit;   // plain ASCII unit ("" for none)
    std::string_view field;  // JSON and CSV key: the quantity with its unit
};

// Inputs by label index (menu row + LabelOffset, 18..31), like kLabelTable.
inline constexpr std::array<Key, 32> kInputKeys{{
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
    {"er", "", "er"},                    // 18
    {"tand", "", "tand"},                // 19
    {"freq", "MHz", "freq_mhz"},         // 20
    {"zo", "ohm", "zo_ohm"},             // 21
    {"a", "mm", "a_mm"},                 // 22
    {"b", "mm", "b_mm"},                 // 23
    {"t", "mm", "t_mm"},                 // 24
    {"freq", "MHz", "freq_mhz"},         // 25 guide frequency
    {"a", "mm", "a_mm"},                 // 26
    {"b", "mm", "b_mm"},                 // 27
    {"wall", "mm", "wall_mm"},           // 28
    {"wavelengths", "", "wavelengths"},  // 29
    {"h", "mm", "h_mm"},                 // 30 outside width, computed
    {"e", "mm", "e_mm"},                 // 31 outside height, computed
}};

// A result's key, and the same quantity in the unit common to every line type where the
// screen shows it in another (the loss per 100 m also as per m, a cut-off in GHz also in
// MHz), so that one key means one quantity in one unit on every line type.
struct DataKey {
    std::string_view field{};
    std::string_view unit{};
    std::string_view common_field{};  // "" when the screen's unit is the common one
    std::string_view common_unit{};
    long double common_per_unit = 1.0L;  // common units per screen unit
    int common_label = 0;                // kDataLabels index of the common figure's label
};

// Results by kDataLabels index (17..31). The cut-off (23) is in GHz on the TEM lines and in
// MHz on the waveguide, so it is chosen by the format mode (see DataKeyOf).
inline constexpr std::array<DataKey, 32> kDataKeys{{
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
    {"loss_db_per_m", "dB/m"},                                            // 17
    {"loss_db_per_100m", "dB/100m", "loss_db_per_m", "dB/m", 0.01L, 17},  // 18
    {"line_lambda_mm", "mm"},                                             // 19
    {"capacitance_pf_per_m", "pF/m"},                                     // 20
    {"inductance_nh_per_m", "nH/m"},                                      // 21
    {"velocity_factor_percent", "%"},                                     // 22
    {"cutoff_ghz", "GHz", "cutoff_mhz", "MHz", 1000.0L, 23},              // 23
    {"dispersion_percent", "%"},                                          // 24
    {"effective_er", ""},                                                 // 25
    {"skin_depth_um", "um"},                                              // 26
    {"next_mode_mhz", "MHz"},                                             // 27
    {"physical_length_mm", "mm"},                                         // 28
    {"guide_lambda_mm", "mm"},                                            // 29
    {"waveguide_zo_ohm", "ohm"},                                          // 30
    {"below_cutoff_db_per_mm", "dB/mm"},                                  // 31
}};

// The waveguide's cut-off, shown in MHz.
inline constexpr DataKey kCutoffMhzKey{"cutoff_mhz", "MHz"};

constexpr const DataKey& DataKeyOf(int label, FormatMode mode) {
    if (label == 23 && mode == FormatMode::kMhz) return kCutoffMhzKey;
    return kDataKeys[static_cast<std::size_t>(label)];
}

// The rows of Dimensions A and B (the waveguide's inside width and height).
constexpr int DimensionARow(LineType line_type) {
    return IsWaveguide(line_type) ? row::kGuideA : row::kDimensionA;
}
constexpr int DimensionBRow(LineType line_type) {
    return IsWaveguide(line_type) ? row::kGuideB : row::kDimensionB;
}

constexpr const Key& InputKey(LineType line_type, int row) {
    return kInputKeys[static_cast<std::size_t>(row + LabelOffset(line_type))];
}

// Menu row of the input called `name` on a line type, or 0 when the type has no such input.
constexpr int InputRow(LineType line_type, std::string_view name) {
    for (int row = kFirstRow; row <= LastEditableRow(line_type); ++row) {
        if (InputKey(line_type, row).name == name) return row;
    }
    return 0;
}

}  // namespace quarven::calc
