// Value formatting: decimals from the magnitude, fixed-point text, the nine-character cut.
#include "engine/format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace quarven {
namespace {

// Digits after the point for about four significant digits. 1.00005e12 lowers each decade
// boundary by 0.005 per cent, so that a value that would round up to the next power of ten
// already gets one decimal fewer (9.9996 shows as 10.00, not 10.000).
int Decimals(float value) {
    const long double magnitude = std::fabs(static_cast<long double>(value));
    if (!std::isfinite(magnitude)) return 0;
    const long double scaled =
        (magnitude + static_cast<long double>(1e-20f)) * static_cast<long double>(1.00005e12f);
    const long double decade = std::log(scaled) / static_cast<long double>(2.3025851f);
    const int decimals = 15 - static_cast<int>(std::trunc(decade));
    return decimals > 3 ? 3 : (decimals < 0 ? 0 : decimals);
}

}  // namespace

FormattedValue FormatValue(float value, FormatMode mode) {
    int decimals = Decimals(value);
    int width = 6;
    if (mode == FormatMode::kSixDecimals) {
        decimals = 6;
        width = 9;
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, static_cast<double>(value));
    std::string number(buffer);
    if (number.size() > 9) number.resize(9);
    const float shown = std::strtof(number.c_str(), nullptr);
    const FormatMode suffix = mode == FormatMode::kNone ? FormatMode::kPlain : mode;
    return {number + std::string(kUnitTable[Index(suffix)]), shown};
}

}  // namespace quarven
