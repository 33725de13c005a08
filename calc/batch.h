// --batch: one calculation per line of a file or of standard input, in CSV with a header
// of option names or in JSON lines with the same names, and one output row each. Never
// include anything of screen/ or ui/.
#pragma once

#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "calc/json_reader.h"
#include "calc/request.h"

namespace quarven::calc {

// One CSV line split at its commas; double quotes hold commas and doubled quotes.
std::optional<std::vector<std::string>> SplitCsvLine(std::string_view line);

// Runs the batch that `request` names. `args` are the command line's arguments, which
// every row adds its own to. Returns the exit status.
int RunBatch(const Request& request, const std::vector<std::string>& args, std::istream& in,
             std::ostream& out, std::ostream& err);

}  // namespace quarven::calc
