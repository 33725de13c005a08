// What the command line calls each line type, input and result, and the plain units it
// reports them in. Names and units only: never include anything of screen/ or ui/.
#pragma once

#include <array>
#include <string_view>

#include "parameters.h"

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
    std::string_view name;  // option name without "--", or the JSON and CSV key of a result
    std::string_view unit;  // plain ASCII unit for JSON and CSV ("" for none)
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
    {"er", ""},           // 18
    {"tand", ""},         // 19
    {"freq", "MHz"},      // 20
    {"zo", "ohm"},        // 21
    {"a", "mm"},          // 22
    {"b", "mm"},          // 23
    {"t", "mm"},          // 24
    {"freq", "MHz"},      // 25 guide frequency
    {"a", "mm"},          // 26
    {"b", "mm"},          // 27
    {"wall", "mm"},       // 28
    {"wavelengths", ""},  // 29
    {"h", "mm"},          // 30 outside width, computed
    {"e", "mm"},          // 31 outside height, computed
}};

// Results by kDataLabels index (17..31). The cut-off (23) is in GHz on the TEM lines and in
// MHz on the waveguide, so its unit comes from the format mode (see DataUnit).
inline constexpr std::array<Key, 32> kDataKeys{{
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
    {"loss_per_m", "dB/m"},               // 17
    {"loss_per_100m", "dB/100m"},         // 18
    {"line_lambda", "mm"},                // 19
    {"capacitance", "pF/m"},              // 20
    {"inductance", "nH/m"},               // 21
    {"velocity_factor", "%"},             // 22
    {"cutoff", ""},                       // 23
    {"dispersion", "%"},                  // 24
    {"effective_er", ""},                 // 25
    {"skin_depth", "um"},                 // 26
    {"next_mode", "MHz"},                 // 27
    {"physical_length", "mm"},            // 28
    {"guide_lambda", "mm"},               // 29
    {"waveguide_zo", "ohm"},              // 30
    {"db_per_mm_below_cutoff", "dB/mm"},  // 31
}};

constexpr std::string_view DataUnit(int label, int mode) {
    if (label == 23) return mode == 3 ? "MHz" : "GHz";
    return kDataKeys[static_cast<std::size_t>(label)].unit;
}

// Last row the cursor reaches: the waveguide's rows 23 and 24 are computed, not entered.
constexpr int LastEntryRow(int line_type) {
    return line_type == kWaveguide ? 22 : LastRow(line_type);
}

constexpr const Key& InputKey(int line_type, int row) {
    return kInputKeys[static_cast<std::size_t>(row + LabelOffset(line_type))];
}

// Menu row of the input called `name` on a line type, or 0 when the type has no such input.
constexpr int InputRow(int line_type, std::string_view name) {
    for (int row = kFirstRow; row <= LastEntryRow(line_type); ++row) {
        if (InputKey(line_type, row).name == name) return row;
    }
    return 0;
}

}  // namespace quarven::calc
