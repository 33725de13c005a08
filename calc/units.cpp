// Unit suffixes of the calculator's inputs. Each factor turns the suffix's unit into the
// screen's: lengths into mm, frequencies into MHz. 1 mil = 0.001 in = 0.0254 mm exactly;
// copper of 1 oz per square foot is taken as 35 um thick, the usual circuit-board figure.
#include "calc/units.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <span>

namespace quarven::calc {
namespace {

struct Unit {
    std::string_view name;  // as listed; matched without case
    long double factor;     // value in the screen's unit per one of this unit
};

constexpr std::array<Unit, 6> kLengthUnits{{
    {"mm", 1.0L},
    {"um", 0.001L},
    {"\xC2\xB5m", 0.001L},  // the micro sign
    {"mil", 0.0254L},
    {"in", 25.4L},
    {"oz", 0.035L},  // thickness only
}};
constexpr std::array<Unit, 4> kFrequencyUnits{{
    {"Hz", 1e-6L},
    {"kHz", 1e-3L},
    {"MHz", 1.0L},
    {"GHz", 1e3L},
}};
constexpr std::array<Unit, 2> kImpedanceUnits{{
    {"ohm", 1.0L}, {"\xCE\xA9", 1.0L},  // the ohm sign
}};

std::span<const Unit> UnitsOf(Quantity quantity) {
    switch (quantity) {
        case Quantity::kLength:
            return std::span<const Unit>(kLengthUnits).first(kLengthUnits.size() - 1);
        case Quantity::kThickness:
            return kLengthUnits;
        case Quantity::kFrequency:
            return kFrequencyUnits;
        case Quantity::kImpedance:
            return kImpedanceUnits;
        case Quantity::kPlain:
            break;
    }
    return {};
}

std::string_view ScreenUnit(Quantity quantity) {
    switch (quantity) {
        case Quantity::kLength:
        case Quantity::kThickness:
            return "mm";
        case Quantity::kFrequency:
            return "MHz";
        case Quantity::kImpedance:
            return "ohm";
        case Quantity::kPlain:
            break;
    }
    return "";
}

bool SameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Length of the number at the start of `text` in the entry's own form (blanks, a sign,
// digits with an optional point, an optional exponent); 0 when there is none.
std::size_t NumberLength(std::string_view text) {
    std::size_t i = 0;
    auto digits = [&] {
        const std::size_t from = i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
            ++i;
        return i > from;
    };
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    bool any = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        any = digits() || any;
    }
    if (!any) return 0;
    // An exponent only when digits follow: "2e" leaves the "e" to the suffix.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        const std::size_t mark = i;
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (!digits()) i = mark;
    }
    return i;
}

// A suffix is a word: letters and the bytes of the micro and ohm signs.
bool IsWord(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (!std::isalpha(u) && u < 0x80) return false;
    }
    return true;
}

std::string Plain(long double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.21Lg", value);
    return buffer;
}

}  // namespace

Quantity QuantityOf(std::string_view option, std::string_view screen_unit) {
    if (option == "t") return Quantity::kThickness;
    if (screen_unit == "mm") return Quantity::kLength;
    if (screen_unit == "MHz") return Quantity::kFrequency;
    if (screen_unit == "ohm") return Quantity::kImpedance;
    return Quantity::kPlain;
}

std::string UnitList(Quantity quantity) {
    std::string list;
    const std::span<const Unit> units = UnitsOf(quantity);
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (units[i].name[0] & 0x80) continue;  // the signs are accepted, not listed
        if (!list.empty()) list += i + 1 == units.size() ? " or " : ", ";
        list += units[i].name;
    }
    return list;
}

UnitReading ReadWithUnit(std::string_view text, Quantity quantity) {
    UnitReading reading;
    reading.entry = std::string(text);
    std::size_t end = text.size();
    while (end > 0 && text[end - 1] == ' ')
        --end;
    const std::size_t length = NumberLength(text.substr(0, end));
    std::string_view suffix = text.substr(length, end - length);
    while (!suffix.empty() && suffix.front() == ' ')
        suffix.remove_prefix(1);
    if (length == 0 || !IsWord(suffix)) return reading;

    for (const Unit& unit : UnitsOf(quantity)) {
        if (!SameWord(unit.name, suffix)) continue;
        const std::string number(text.substr(0, length));
        if (unit.factor == 1.0L) {
            reading.entry = number;
            return reading;
        }
        reading.value = std::strtold(number.c_str(), nullptr) * unit.factor;
        reading.entry = Plain(reading.value);
        reading.converted = true;
        return reading;
    }
    if (quantity == Quantity::kPlain) {
        reading.error = "takes a plain number, without a unit";
    } else {
        reading.error = "has a unit that does not fit; use " + UnitList(quantity) +
                        " (a plain number is " + std::string(ScreenUnit(quantity)) + ")";
    }
    return reading;
}

std::optional<long double> NumberWithUnit(std::string_view text, Quantity quantity,
                                          std::string& error) {
    const UnitReading reading = ReadWithUnit(text, quantity);
    if (!reading.error.empty()) {
        error = std::string(text) + " " + reading.error;
        return std::nullopt;
    }
    std::string_view entry = reading.entry;
    while (!entry.empty() && entry.back() == ' ')
        entry.remove_suffix(1);
    const bool number = !entry.empty() && NumberLength(entry) == entry.size();
    const long double value = number ? std::strtold(std::string(entry).c_str(), nullptr) : 0;
    if (!number || !std::isfinite(value)) {
        error = std::string(text) + " is not a number";
        return std::nullopt;
    }
    return value;
}

}  // namespace quarven::calc
