// Numbers as people write them on a command line: a value with a unit suffix ("62mil",
// "2.4GHz", "35um", "1oz") turned into the entry text of the screen's unit. Standard
// library only: never include anything of screen/ or ui/.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quarven::calc {

// What kind of number an input takes, and so which suffixes fit it.
enum class Quantity {
    kPlain,      // Er, the loss tangent, a count of wavelengths: no unit
    kLength,     // mm (the screen's unit), um, mil, in
    kThickness,  // a length, or copper weight in oz (35 um per ounce per square foot)
    kFrequency,  // MHz (the screen's unit), Hz, kHz, GHz
    kImpedance,  // ohm (the screen's unit)
};

// The quantity of an input, from the plain unit of its key ("mm", "MHz", "ohm" or "").
Quantity QuantityOf(std::string_view option, std::string_view screen_unit);

struct UnitReading {
    std::string entry;       // the text to enter, in the screen's unit; the given text if plain
    std::string error;       // set when a suffix does not fit the quantity
    bool converted = false;  // a suffix other than the screen's own unit was read
    long double value = 0;   // the value in the screen's unit, when converted
};

// Reads a value that may end in a unit suffix (case-insensitive, blanks before it allowed).
// A text that does not start with a number, or whose tail is not a word, is passed on as
// it is, so that the entry's own conversion refuses it as the screen would.
UnitReading ReadWithUnit(std::string_view text, Quantity quantity);

// The suffixes that fit a quantity, for messages: "mm, um, mil or in".
std::string UnitList(Quantity quantity);

// A value with an optional suffix read to a number in the screen's unit; nullopt (and
// `error` set) when it is not a number or its suffix does not fit.
std::optional<long double> NumberWithUnit(std::string_view text, Quantity quantity,
                                          std::string& error);

}  // namespace quarven::calc
