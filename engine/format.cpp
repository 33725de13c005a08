// Value formatting: decimals from the magnitude, fixed-point text, the nine-character cut, and
// the forms that keep a long number within its field.
#include "engine/format.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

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

// The number text: fixed-point with that many decimals, right-aligned to `width` characters.
std::string NumberText(float value, int decimals, int width) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, static_cast<double>(value));
    return buffer;
}

// The width of the number text of a mode: the file form takes nine characters, all else six.
int NumberWidth(FormatMode mode) {
    return mode == FormatMode::kSixDecimals ? 9 : 6;
}

// A number text fits its field when it is no wider than the field and begins with a blank.
bool Fits(const std::string& number, int width) {
    return number.size() <= static_cast<std::size_t>(width) && number.front() == ' ';
}

// The unit a thousand times larger than a mode's, with its suffix of the same length. Modes
// not listed (the plain numbers, dB, per cent, the lower limit, whose unit the upper limit
// carries) have none.
struct LargerUnit {
    FormatMode mode;
    std::string_view suffix;
};
inline constexpr std::array<LargerUnit, 7> kLargerUnits{{
    {FormatMode::kMhz, " Ghz"},
    {FormatMode::kGhz, " Thz"},
    {FormatMode::kOhm, " k\xEA "},
    {FormatMode::kMm, " m  "},
    {FormatMode::kPf, " nF "},
    {FormatMode::kNh, " \xE6H "},
    {FormatMode::kMicrometre, " mm "},
}};

// A short power-of-ten form, mantissa and exponent ("1.5e5", "2e12"), right-aligned to the
// width with a blank in front.
std::string PowerOfTenText(float value, int width) {
    int exponent = static_cast<int>(std::floor(std::log10(static_cast<double>(value))));
    for (int decimals = 1; decimals >= 0; --decimals) {
        double mantissa = static_cast<double>(value) / std::pow(10.0, exponent);
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, mantissa);
        if (std::strtod(buffer, nullptr) >= 10.0) {  // 9.96 rounds up to the next power
            mantissa /= 10.0;
            std::snprintf(buffer, sizeof buffer, "%.*f", decimals, mantissa);
            ++exponent;
        }
        std::string text = std::string(buffer) + "e" + std::to_string(exponent);
        if (text.size() < static_cast<std::size_t>(width) || decimals == 0) {
            text.insert(0, text.size() < static_cast<std::size_t>(width) ? width - text.size() : 1,
                        ' ');
            return text;
        }
    }
    return {};
}

// The smallest magnitudes that Decimals gives 2, 1 and 0 decimals, found once by bisection
// over the bit patterns of the positive singles (their order is the order of the values).
// Decimals falls as the magnitude grows, so the three bounds decide it.
struct DecimalBounds {
    std::array<float, 3> two_one_none;
};

float FloatOfBits(std::uint32_t bits) {
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

DecimalBounds FindDecimalBounds() {
    DecimalBounds bounds{};
    for (int decimals = 2; decimals >= 0; --decimals) {
        std::uint32_t low = 0;            // Decimals(low) > decimals
        std::uint32_t high = 0x7f800000;  // infinity: Decimals(high) = 0 <= decimals
        while (high - low > 1) {
            const std::uint32_t middle = low + (high - low) / 2;
            (Decimals(FloatOfBits(middle)) <= decimals ? high : low) = middle;
        }
        bounds.two_one_none[static_cast<std::size_t>(2 - decimals)] = FloatOfBits(high);
    }
    return bounds;
}

int DecimalsByBounds(float value) {
    static const DecimalBounds bounds = FindDecimalBounds();
    const float magnitude = std::fabs(value);
    int decimals = 3;
    for (const float bound : bounds.two_one_none)
        decimals -= magnitude >= bound ? 1 : 0;
    return decimals;
}

constexpr std::array<double, 10> kPowersOfTen{1.0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

}  // namespace

// The text is value printed with `decimals` decimals: printf rounds the exact value to the
// nearest multiple of 10^-decimals, ties to even. value x 10^decimals is exact in double (24
// bits times at most 20), and nearbyint rounds it to the integer n the same way. The text
// reads back as the single nearest n / 10^decimals; the double quotient can be off that
// decimal by 2^-53 of itself at most, while a decimal of at most 6 decimals that is no
// single's rounding midpoint lies at least 2^-44 of itself away from every one (the midpoints
// have 25 significant bits), so rounding the quotient gives the same single. A number too
// long for its field, which FormatToFit writes another way, is left to FormatToFit.
float ShownValue(float value, FormatMode mode) {
    if (!std::isfinite(value)) return FormatToFit(value, mode).displayed_value;
    const bool file_form = mode == FormatMode::kSixDecimals;
    const int decimals = file_form ? 6 : DecimalsByBounds(value);
    const double scale = kPowersOfTen[static_cast<std::size_t>(decimals)];
    const double n = std::nearbyint(static_cast<double>(value) * scale);
    // The digits before the point that the field holds beside a leading blank, the sign,
    // the point and the decimals (at least one, the zero of a fraction).
    const int whole_digits =
        NumberWidth(mode) - 1 - (decimals > 0 ? decimals + 1 : 0) - (std::signbit(n) ? 1 : 0);
    if (whole_digits < 1 ||
        std::fabs(n) >= kPowersOfTen[static_cast<std::size_t>(whole_digits)] * scale) {
        return FormatToFit(value, mode).displayed_value;
    }
    return static_cast<float>(n / scale);
}

FormattedValue FormatValue(float value, FormatMode mode) {
    int decimals = Decimals(value);
    const int width = NumberWidth(mode);
    if (mode == FormatMode::kSixDecimals) decimals = 6;
    std::string number = NumberText(value, decimals, width);
    if (number.size() > 9) number.resize(9);
    const float shown = std::strtof(number.c_str(), nullptr);
    const FormatMode suffix = mode == FormatMode::kNone ? FormatMode::kPlain : mode;
    return {number + std::string(kUnitTable[Index(suffix)]), shown};
}

FormattedValue FormatToFit(float value, FormatMode mode) {
    FormattedValue formatted = FormatValue(value, mode);
    const int width = NumberWidth(mode);
    const FormatMode suffix_mode = mode == FormatMode::kNone ? FormatMode::kPlain : mode;
    const std::string_view suffix = kUnitTable[Index(suffix_mode)];
    if (Fits(formatted.text.substr(0, formatted.text.size() - suffix.size()), width)) {
        return formatted;
    }
    const auto read = [](const std::string& number) {
        return std::strtof(number.c_str(), nullptr);
    };
    const int decimals = mode == FormatMode::kSixDecimals ? 6 : Decimals(value);
    for (int fewer = decimals - 1; fewer >= 0; --fewer) {
        const std::string number = NumberText(value, fewer, width);
        if (Fits(number, width)) return {number + std::string(suffix), read(number)};
    }
    for (const LargerUnit& larger : kLargerUnits) {
        if (larger.mode != mode) continue;
        const float thousands = static_cast<float>(static_cast<long double>(value) / 1000.0L);
        const std::string number = NumberText(thousands, Decimals(thousands), width);
        if (Fits(number, width)) {
            return {number + std::string(larger.suffix), read(number) * 1000.0f};
        }
    }
    const std::string number = PowerOfTenText(value, width);
    return {number + std::string(suffix), read(number)};
}

}  // namespace quarven
