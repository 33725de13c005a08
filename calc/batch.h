// --batch: one calculation per line of a file or of standard input, in CSV with a header
// of option names or in JSON lines with the same names, and one output row each. Never
// include anything of screen/ or ui/.
#pragma once

#include <functional>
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

// The options of a batch row: the command line's `base` with the row's fields after them,
// or why the row is refused (a line that cannot be read, a row of empty fields, a line type
// in the row beside the command line's).
struct RowOptions {
    std::vector<OptionValue> options;
    std::string problem;
};
RowOptions OptionsOfRow(const std::vector<OptionValue>& base, const BatchFields& fields);

// Reads the batch `name` ("-" for `in`): calls `opened` once the source is open, then adds
// each row (numbered 1, 2, ... by its place) to `rows`, or the reason it cannot be read among
// its fields. Returns kExitUsage, with the reason on `err`, when the source or its header
// cannot be read; kExitDone otherwise.
int ReadBatchRows(const std::string& name, std::istream& in, std::ostream& err,
                  const std::function<void()>& opened, std::vector<BatchFields>& rows);

// Runs the batch that `request` names. `args` are the command line's arguments, which
// every row adds its own to. Returns the exit status.
// The rows are read first, then calculated on request.jobs threads (progress shown as
// `progress` says) and written in their order.
int RunBatch(const Request& request, const std::vector<std::string>& args, std::istream& in,
             std::ostream& out, std::ostream& err, const Progress& progress = {});

}  // namespace quarven::calc
