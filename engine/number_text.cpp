// The one scanner of the number grammar.
#include "engine/number_text.h"

namespace quarven {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::optional<ScannedNumber> ScanNumber(std::string_view text, LonePoint lone_point) {
    ScannedNumber number;
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    number.start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        number.negative = text[i] == '-';
        ++i;
    }
    number.mantissa = i;
    bool point = false;
    for (; i < text.size() && IsDigit(text[i]); ++i)
        number.has_digits = true;
    if (i < text.size() && text[i] == '.') {
        point = true;
        for (++i; i < text.size() && IsDigit(text[i]); ++i)
            number.has_digits = true;
    }
    const bool lone_point_taken = point && lone_point == LonePoint::kReadsAsZero;
    if (!number.has_digits && !lone_point_taken) return std::nullopt;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        const std::size_t exponent = i;
        while (i < text.size() && IsDigit(text[i]))
            ++i;
        if (i == exponent) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;
    return number;
}

}  // namespace quarven
