// The command line of quarven-calc read into a Request: the line type, the entry text of
// each given input, the metal, the solved dimension, a standard waveguide size, a sweep and
// the output form. No calculation here; never include anything of screen/ or ui/.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace quarven::calc {

enum class OutputFormat { kText, kJson, kCsv };

// Entry text per menu row 18..24 (index row - 18); empty where the input keeps its default.
using Entries = std::array<std::optional<std::string>, 7>;

struct Sweep {
    int row = 0;                           // menu row of the swept input
    std::vector<std::string> point_texts;  // entry text of each point, in order
};

struct Request {
    int line_type = 0;
    Entries entries;
    std::optional<int> metal_index;
    std::optional<int> solve_row;        // 22 or 23, from --solve a|b
    std::optional<int> catalogue_index;  // from --wr
    std::optional<Sweep> sweep;
    OutputFormat format = OutputFormat::kText;
    bool ascii = false;  // "ohm" and "u" instead of the ohm and micro signs
    bool help = false;
};

inline std::optional<std::string>& EntryAt(Entries& entries, int row) {
    return entries[static_cast<std::size_t>(row - 18)];
}
inline const std::optional<std::string>& EntryAt(const Entries& entries, int row) {
    return entries[static_cast<std::size_t>(row - 18)];
}

// True when the request solves a dimension for a given Zo, fixed or swept.
bool IsDesign(const Request& request);

struct ParsedArguments {
    Request request;
    std::string error;  // empty when the command line is usable
};

// Reads the arguments after the program name. Values of inputs are kept as given: the
// engine converts them exactly as it converts a typed entry.
ParsedArguments ParseArguments(const std::vector<std::string>& args);

// The text of --help: types, options, units, defaults and exit status.
std::string HelpText();

}  // namespace quarven::calc
