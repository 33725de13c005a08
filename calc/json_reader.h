// The JSON lines of a batch: one object per line whose members are option names with
// strings, numbers or null. A reader of just that much JSON; standard library only.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quarven::calc {

// The fields of one line: (column, value) where a value was given; or why it cannot be read.
struct BatchFields {
    std::vector<std::pair<std::string, std::string>> fields;
    std::string error;
};

// One JSON line: an object whose members are strings, numbers or null (not given).
BatchFields ReadJsonLine(std::string_view line);

}  // namespace quarven::calc
