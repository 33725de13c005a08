// The text of --help, composed from the option table and the engine's tables. Never
// include anything of screen/ or ui/.
#pragma once

#include <string>

namespace quarven::calc {

// The text of --help: types, options, units, defaults and exit status.
std::string HelpText();

}  // namespace quarven::calc
