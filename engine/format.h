// The one number-to-text routine of the screens and the configuration file: about four
// significant digits right-aligned, plus a unit suffix chosen by the format mode.
// Standard library only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quarven {

// How FormatValue writes a value: the unit suffix after the number, or the fixed form of
// the configuration file.
enum class FormatMode : std::uint8_t {
    kNone,         // an entry that shows nothing; formats as kPlain
    kPlain,        // four blanks
    kSixDecimals,  // six decimals, nine characters, no suffix: the loss tangent, the file
    kMhz,          // " MHz"
    kOhm,          // the ohm sign
    kMm,           // " mm "
    kDb,           // " dB "
    kPf,           // " pF "
    kNh,           // " nH "
    kPercent,      // " %  "
    kGhz,          // " Ghz"
    kMicrometre,   // the micro sign and "m"
    kLowerLimit,   // " to": the lower limit on the limits line
};

constexpr std::size_t Index(FormatMode mode) {
    return static_cast<std::size_t>(mode);
}

// Suffix per FormatMode (character 234 is the ohm sign, 230 the micro sign).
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

namespace format_detail {
// A table by label index 0..31 from the modes of labels 18..31; labels 0..17 are unused.
constexpr std::array<FormatMode, 32> ByLabel(const std::array<FormatMode, 14>& from_18) {
    std::array<FormatMode, 32> modes{};
    for (std::size_t i = 0; i < from_18.size(); ++i)
        modes[18 + i] = from_18[i];
    return modes;
}
}  // namespace format_detail

// Format modes of the inputs by InputIndex (18..31): the value in
// the menu box, and the upper limit on the limits line (the lower limit always takes
// kLowerLimit).
inline constexpr std::array<FormatMode, 32> kValueModes = format_detail::ByLabel({{
    FormatMode::kPlain, FormatMode::kSixDecimals, FormatMode::kMhz, FormatMode::kOhm,
    FormatMode::kMm, FormatMode::kMm, FormatMode::kMm,  // 18..24: Er, tan d, f, Zo, A, B, t
    FormatMode::kMhz, FormatMode::kMm, FormatMode::kMm, FormatMode::kMm, FormatMode::kPlain,
    FormatMode::kMm, FormatMode::kMm,  // 25..31: guide f, A, B, wall, wavelengths, H, E
}});
inline constexpr std::array<FormatMode, 32> kUpperLimitModes = format_detail::ByLabel({{
    FormatMode::kPlain, FormatMode::kPlain, FormatMode::kMhz, FormatMode::kOhm, FormatMode::kMm,
    FormatMode::kMm, FormatMode::kMm,  // 18..24
    FormatMode::kMhz, FormatMode::kMm, FormatMode::kMm, FormatMode::kMm, FormatMode::kPlain,
    FormatMode::kPlain, FormatMode::kPlain,  // 25..31
}});

struct FormattedValue {
    std::string text;       // number text and suffix, at most 13 characters
    float displayed_value;  // what the number text reads back as
};

FormattedValue FormatValue(float value, FormatMode mode);

// A value shown in a field after its label (the results, the limits line, the waveguide menu):
// FormatValue's text wherever its number leaves the field's first cell blank, so that it stands
// apart from the label before it. A longer number is shown with fewer decimals, or failing
// that in the next unit up (MHz as GHz, mm as m, ...), or failing that as a short power of ten
// ("1.5e5"); the number text keeps FormatValue's width, so the unit stays in its column.
// `displayed_value` is what the text reads as, in the unit of the mode.
FormattedValue FormatToFit(float value, FormatMode mode);

// FormatToFit(value, mode).displayed_value found by arithmetic alone, without the text: the
// value rounded to the decimals of its magnitude, as the text rounds it, and read back as
// the nearest single. For the limit checks of every recalculation.
float ShownValue(float value, FormatMode mode);

}  // namespace quarven
