// What each line type shows in its Electrical data box: the label and the format mode of
// every result entry. Shared by the line screen and the command-line calculator so that
// both show the same text. Standard library only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/format.h"
#include "engine/parameters.h"
#include "engine/results.h"

namespace quarven {

// The labels of the Electrical data box.
enum class DataLabel : std::uint8_t {
    kLossPerMetre,
    kLossPer100Metres,
    kLineLambda,
    kCapacitance,
    kInductance,
    kVelocityFactor,
    kCutOff,
    kDispersion,
    kEffectiveEr,
    kSkinDepth,
    kNextMode,
    kPhysicalLength,
    kGuideLambda,
    kWaveguideZo,
    kLossBelowCutOff,
};
inline constexpr std::size_t kDataLabelCount = 15;

// The text of each label, 15 characters, by DataLabel.
inline constexpr std::array<std::string_view, kDataLabelCount> kDataLabelTexts{{
    "Loss per metre ",
    "Loss/100 metres",
    "Line lambda    ",
    "Capacitance/mtr",
    "Inductance/mtr ",
    "Velocity factor",
    "Cut-off freq.  ",
    "Dispersion     ",
    "Effective Er.  ",
    "Skin depth@T.F.",
    "Next mode freq.",
    "Physical length",
    "Guide lambda   ",
    "Waveguide Zo   ",
    "dB/mm below Fc ",
}};
static_assert(static_cast<std::size_t>(DataLabel::kLossBelowCutOff) + 1 == kDataLabelCount);

constexpr std::string_view DataLabelText(DataLabel label) {
    return kDataLabelTexts[static_cast<std::size_t>(label)];
}

struct DataRow {
    DataLabel label;
    FormatMode mode;
};

// Per line type, the label and format of each entry of ElectricalData, in the box's order.
// The TEM and planar lines share the LineResult entries and differ in the unit of the loss
// and in the entries after them; the TEM lines show the first six only.
constexpr std::array<DataRow, kMaxResults> LineDataRows(DataLabel loss, DataRow sixth,
                                                        DataRow seventh) {
    return {{{loss, FormatMode::kDb},
             {DataLabel::kLineLambda, FormatMode::kMm},
             {DataLabel::kCapacitance, FormatMode::kPf},
             {DataLabel::kInductance, FormatMode::kNh},
             {DataLabel::kVelocityFactor, FormatMode::kPercent},
             sixth,
             seventh}};
}
inline constexpr std::array<DataRow, kMaxResults> kCoaxialDataRows =
    LineDataRows(DataLabel::kLossPer100Metres, {DataLabel::kCutOff, FormatMode::kGhz},
                 {DataLabel::kLossPerMetre, FormatMode::kNone});  // not shown
inline constexpr std::array<DataRow, kMaxResults> kStriplineDataRows =
    LineDataRows(DataLabel::kLossPerMetre, {DataLabel::kCutOff, FormatMode::kGhz},
                 {DataLabel::kSkinDepth, FormatMode::kMicrometre});
inline constexpr std::array<DataRow, kMaxResults> kMicrostripDataRows =
    LineDataRows(DataLabel::kLossPerMetre, {DataLabel::kDispersion, FormatMode::kPercent},
                 {DataLabel::kEffectiveEr, FormatMode::kPlain});
inline constexpr std::array<DataRow, kMaxResults> kWaveguideDataRows{{
    {DataLabel::kLossPer100Metres, FormatMode::kDb},  // WaveguideResult::kLoss
    {DataLabel::kCutOff, FormatMode::kMhz},
    {DataLabel::kNextMode, FormatMode::kMhz},
    {DataLabel::kPhysicalLength, FormatMode::kMm},
    {DataLabel::kGuideLambda, FormatMode::kMm},
    {DataLabel::kWaveguideZo, FormatMode::kOhm},
    {DataLabel::kLossBelowCutOff, FormatMode::kSixDecimals},
}};
static_assert(static_cast<std::size_t>(WaveguideResult::kLossBelowCutOffDb) + 1 == kMaxResults);

constexpr const std::array<DataRow, kMaxResults>& DataRows(LineType line_type) {
    return IsTemLine(line_type)                 ? kCoaxialDataRows
           : line_type == LineType::kStripline  ? kStriplineDataRows
           : line_type == LineType::kMicrostrip ? kMicrostripDataRows
                                                : kWaveguideDataRows;
}

}  // namespace quarven
