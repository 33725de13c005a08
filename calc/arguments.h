// The options of a command line (or of a batch row, or of a caller from another language) as
// given, before any is checked against the line type: the value of each option of kOptions,
// and the inputs in the order given. The common options are read from it once; each line
// family reads its own inputs from it. Never include anything of screen/ or ui/.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calc/lines/line_types.h"
#include "calc/option_names.h"
#include "engine/parameters.h"

namespace quarven::calc {

// The index in kOptions of an option named in the code; no build for a name not in it.
struct OptionIndex {
    consteval OptionIndex(const char* name) : index(0) {
        while (kOptions[index].name != name)
            ++index;  // beyond the table: no constant, no build
    }
    std::size_t index;
};

struct Arguments {
    // The TYPE word: one of the nine screen types, or one of the board lines.
    std::optional<LineType> line_type;
    std::optional<lines::LineKind> line_kind;
    std::vector<std::pair<std::string, std::string>> inputs;  // name without "--", text
    std::array<std::optional<std::string>, kOptions.size()> values;

    const std::optional<std::string>& Value(OptionIndex option) const {
        return values[option.index];
    }
    bool Given(OptionIndex option) const { return values[option.index].has_value(); }
    // Whether the input `name` was given, with a value or not.
    bool HasInput(std::string_view name) const {
        for (const auto& input : inputs) {
            if (input.first == name) return true;
        }
        return false;
    }
};

}  // namespace quarven::calc
