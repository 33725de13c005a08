// The prose of an entry sequence's messages (calc/calculation): the limits an input was
// refused against and what they follow, and why a recalculation moved an input on its own.
// Engine and standard library only.
#pragma once

#include <string>
#include <string_view>

#include "calc/calculation.h"
#include "engine/recalculate.h"

namespace quarven::calc {

// A factor of a rule, as the prose of a message writes it ("0.75", "1.5").
std::string Factor(long double value);

// "10 mm", or the number alone where the unit is empty.
std::string WithUnit(float value, std::string_view unit);

// The screen's label of a row, trailing blanks cut.
std::string Label(LineType line_type, int row);

// The sizes that the selection menu would list for a frequency, apart from User
// ("WR 90, WR 75").
std::string SuitableSizes(float freq_mhz);

// What the limits of a row follow at this moment, for the message of a refused entry.
std::string LimitContext(const Engine& e, int row);

// Why a recalculation moved an input away from what was given (or from its default).
std::string ChangeReason(LineType type, int row, bool raised);

}  // namespace quarven::calc
