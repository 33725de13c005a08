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
#include "calc/parallel.h"
#include "calc/request.h"

namespace quarven::calc {

// One CSV line split at its commas; double quotes hold commas and doubled quotes.
std::optional<std::vector<std::string>> SplitCsvLine(std::string_view line);

// Runs the batch that `request` names. `args` are the command line's arguments, which
// every row adds its own to; a row may name its type when the command line names none, a
// screen type or a board line alike. Returns the exit status.
// The rows are read first, then calculated on request.jobs threads (progress shown as
// `progress` says) and written in their order.
int RunBatch(const Request& request, const std::vector<std::string>& args, std::istream& in,
             std::ostream& out, std::ostream& err, const Progress& progress = {});

}  // namespace quarven::calc
