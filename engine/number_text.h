// The grammar of a typed or saved number, scanned once for the entry field and the
// configuration file. Standard library only.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace quarven {

// Whether a point without any digit ("." or "-.") is a number: the entry field reads it as
// zero, the configuration file refuses it.
enum class LonePoint { kReadsAsZero, kRefused };

struct ScannedNumber {
    std::size_t start = 0;     // the sign, or the first digit or point, after the blanks
    std::size_t mantissa = 0;  // the first digit or point, after the sign
    bool negative = false;
    bool has_digits = false;  // false only for a lone point
};

// Scans `text` as one number: leading blanks, an optional sign, digits with an optional
// point, an optional exponent of E or e with an optionally signed integer, and nothing after.
// nullopt when the text does not have that form.
std::optional<ScannedNumber> ScanNumber(std::string_view text, LonePoint lone_point);

}  // namespace quarven
