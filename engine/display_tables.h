// What each line type shows in its Electrical data box: the label and the format mode of
// every result entry. Shared by the line screen and the command-line calculator so that
// both show the same text. Standard library only.
#pragma once

#include <array>
#include <string_view>

#include "engine/format.h"
#include "engine/parameters.h"

namespace quarven {

// Labels of the Electrical data box, 15 characters each, indexed 17..31.
inline constexpr std::array<std::string_view, 32> kDataLabels{{
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "Loss per metre ",  // 17
    "Loss/100 metres",  // 18
    "Line lambda    ",  // 19
    "Capacitance/mtr",  // 20
    "Inductance/mtr ",  // 21
    "Velocity factor",  // 22
    "Cut-off freq.  ",  // 23
    "Dispersion     ",  // 24
    "Effective Er.  ",  // 25
    "Skin depth@T.F.",  // 26
    "Next mode freq.",  // 27
    "Physical length",  // 28
    "Guide lambda   ",  // 29
    "Waveguide Zo   ",  // 30
    "dB/mm below Fc ",  // 31
}};

struct DataRow {
    int label;  // index into kDataLabels
    FormatMode mode;
};

// Per line type, the entries 18..24 (index 0..6). The TEM lines show entries 18..23 only.
inline constexpr std::array<DataRow, 7> kCoaxialDataRows{{{18, FormatMode::kDb},
                                                          {19, FormatMode::kMm},
                                                          {20, FormatMode::kPf},
                                                          {21, FormatMode::kNh},
                                                          {22, FormatMode::kPercent},
                                                          {23, FormatMode::kGhz},
                                                          {0, FormatMode::kNone}}};
inline constexpr std::array<DataRow, 7> kStriplineDataRows{{{17, FormatMode::kDb},
                                                            {19, FormatMode::kMm},
                                                            {20, FormatMode::kPf},
                                                            {21, FormatMode::kNh},
                                                            {22, FormatMode::kPercent},
                                                            {23, FormatMode::kGhz},
                                                            {26, FormatMode::kMicrometre}}};
inline constexpr std::array<DataRow, 7> kMicrostripDataRows{{{17, FormatMode::kDb},
                                                             {19, FormatMode::kMm},
                                                             {20, FormatMode::kPf},
                                                             {21, FormatMode::kNh},
                                                             {22, FormatMode::kPercent},
                                                             {24, FormatMode::kPercent},
                                                             {25, FormatMode::kPlain}}};
inline constexpr std::array<DataRow, 7> kWaveguideDataRows{{{18, FormatMode::kDb},
                                                            {23, FormatMode::kMhz},
                                                            {27, FormatMode::kMhz},
                                                            {28, FormatMode::kMm},
                                                            {29, FormatMode::kMm},
                                                            {30, FormatMode::kOhm},
                                                            {31, FormatMode::kSixDecimals}}};

constexpr const std::array<DataRow, 7>& DataRows(LineType line_type) {
    return IsTemLine(line_type)                 ? kCoaxialDataRows
           : line_type == LineType::kStripline  ? kStriplineDataRows
           : line_type == LineType::kMicrostrip ? kMicrostripDataRows
                                                : kWaveguideDataRows;
}

constexpr DataRow DataRowOf(LineType line_type, int entry) {
    return DataRows(line_type)[static_cast<std::size_t>(entry - 18)];
}

}  // namespace quarven
