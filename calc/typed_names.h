// Names as they are typed on a command line: compared without case, blanks and
// punctuation. The metals of the engine's table by such names. Engine tables only: never
// include anything of screen/ or ui/.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quarven::calc {

// The letters and digits of a name, in lower case: "Al 1100" and "AL-1100" are "al1100".
std::string Folded(std::string_view text);

// The index into kMetalTable of a metal named as typed, or nullopt.
std::optional<int> MetalIndexOf(std::string_view name);

// The names to type for the metals, in the order of the table: "silver, copper, ...".
std::string MetalNameList();

// The name to type for the metal that a line starts with ("copper").
std::string DefaultMetalName();

}  // namespace quarven::calc
