// The one number-to-text routine of the screens and the configuration file: about four
// significant digits right-aligned, plus a unit suffix chosen by the format mode.
// Standard library only.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace quarven {

// Suffix per FormatMode 1..12 (character 234 is the ohm sign, 230 the micro sign).
inline constexpr std::array<std::string_view, 13> kUnitTable{{
    "",
    "    ",
    "",
    " MHz",
    " \xEA  ",
    " mm ",
    " dB ",
    " pF ",
    " nH ",
    " %  ",
    " Ghz",
    " \xE6m ",
    " to",
}};

// Format modes of the inputs by label index (menu row + LabelOffset, 18..31): the value in
// the menu box, and the upper limit on the limits line (the lower limit always takes 12).
inline constexpr std::array<int, 32> kValueModes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                 0, 0, 1, 2, 3, 4, 5, 5, 5, 3, 5, 5, 5, 1, 5, 5};
inline constexpr std::array<int, 32> kUpperLimitModes{
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 3, 4, 5, 5, 5, 3, 5, 5, 5, 1, 1, 1};

struct FormattedValue {
    std::string text;       // number text and suffix, at most 13 characters
    float displayed_value;  // what the number text reads back as
};

// Mode 2 gives the fixed six-decimal form of the configuration file and no suffix.
FormattedValue FormatValue(float value, int mode);

}  // namespace quarven
