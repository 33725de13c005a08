// The command line of quarven-calc read into a Request: the line type, the entry text of
// each given input, the metal, the solved dimension, a standard waveguide size, a sweep and
// the output form. No calculation here; never include anything of screen/ or ui/.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/lines/analysis.h"
#include "calc/units.h"
#include "engine/parameters.h"

namespace quarven::calc {

enum class OutputFormat { kText, kJson, kCsv };

// Entry text per menu row 18..24 (index row - 18); empty where the input keeps its default.
using Entries = std::array<std::optional<std::string>, 7>;

struct Sweep {
    int row = 0;                           // menu row of the swept input; 0 on a board line
    std::vector<std::string> point_texts;  // entry text of each point, in order
    bool logarithmic = false;              // START:STOP:xN
};

// --length (a length in mm) or --degrees: the electrical length to report.
struct LengthRequest {
    bool by_degrees = false;
    long double value = 0;  // mm, or degrees at the test frequency
};

// --plot: the SVG file of a sweep and the keys of up to three plotted results.
struct PlotRequest {
    std::string file;
    std::vector<std::string> fields;  // empty: Zo, or what a Zo sweep solves
};

// A board line (cpw, gcpw and the coupled pairs), which has no line screen: its inputs as
// numbers, the targets of a design, and the input or target that a sweep steps.
struct BoardLine {
    lines::LineKind kind = lines::LineKind::kCpw;
    lines::LineInput input;
    lines::DesignGoal goal;
    lines::Field swept_field = lines::Field::kW;  // or the target `swept_target`
    std::optional<lines::DesignTarget> swept_target;
};

struct Request {
    LineType line_type = LineType::kCoaxial;
    std::optional<BoardLine> board;  // a board line instead of line_type
    bool type_per_row = false;       // a batch whose rows name their types
    Entries entries;
    std::optional<int> metal_index;
    std::optional<int> solve_row;        // row::kDimensionA or kDimensionB, from --solve a|b
    std::optional<int> catalogue_index;  // from --wr
    std::optional<Sweep> sweep;
    std::optional<LengthRequest> length;
    std::optional<int> insulator_index;  // from --insulator, into kInsulators
    std::optional<PlotRequest> plot;
    std::optional<std::string> batch;      // --batch FILE, "-" for standard input
    bool field = false;                    // --field: the field solution as well
    double field_tolerance_percent = 0.1;  // --field-tolerance
    int jobs = 0;                          // --jobs; 0: one per core
    OutputFormat format = OutputFormat::kText;
    bool ascii = false;  // "ohm" and "u" instead of the ohm and micro signs
    bool help = false;
    bool list_insulators = false;
};

inline std::optional<std::string>& EntryAt(Entries& entries, int row) {
    return entries[static_cast<std::size_t>(row - kFirstRow)];
}
inline const std::optional<std::string>& EntryAt(const Entries& entries, int row) {
    return entries[static_cast<std::size_t>(row - kFirstRow)];
}

// True when the request solves a dimension for a given Zo, fixed or swept.
bool IsDesign(const Request& request);
// "design" or "analysis", as the JSON names the mode.
std::string_view ModeName(const Request& request);

struct ParsedArguments {
    Request request;
    std::string error;  // empty when the command line is usable
};

// One option as a name and its value: how the words of a command line, a row of a batch
// and a caller from another language hand options over. The line type is the option "type";
// a switch has no value.
struct OptionValue {
    std::string name;  // without "--"
    std::optional<std::string> value;
};

// Reads options given as name and value pairs, with the checks and messages of the command
// line (as if each were written "--name value"). For bindings to other languages.
ParsedArguments ParseOptions(const std::vector<OptionValue>& options);

// The words of a command line as options; `error` is set at the first word that is none.
std::vector<OptionValue> OptionsOfArguments(const std::vector<std::string>& args,
                                            std::string& error);

// Reads the arguments after the program name. Values of inputs are kept as given: their
// unit suffix is read when they are entered, and the engine converts the rest exactly as it
// converts a typed entry. With --batch the line type may come from each row instead.
ParsedArguments ParseArguments(const std::vector<std::string>& args);

// The points of a sweep range, START:STOP:STEP (inclusive of STOP within rounding) or
// START:STOP:xN (N log-spaced points), each bound in the swept input's unit or with a suffix
// that fits it, as entry texts; `error` is set when the range cannot be read.
std::vector<std::string> SweepPoints(std::string_view range, Quantity quantity, std::string& error);
// Whether a range is START:STOP:xN.
bool IsLogarithmic(std::string_view sweep);

// --plot FILE.svg and --plot-y KEY[,KEY[,KEY]] as given (`swept`: with a sweep) into
// `request`; the usage error when they cannot be read or drawn.
std::string ReadPlotRequest(const std::optional<std::string>& plot,
                            const std::optional<std::string>& plot_y, bool swept,
                            std::optional<PlotRequest>& request);
// The value of --field-tolerance (a per cent from 0.001 to 10) and of --jobs (a whole number
// of threads), each set from its text; the usage error when the text is not one.
std::string ReadFieldTolerance(const std::string& text, double& percent);
std::string ReadJobs(const std::string& text, int& jobs);

// The options that a row of a batch may set, as its column names, and all of them in order.
bool IsBatchColumn(std::string_view name);
std::vector<std::string_view> BatchColumns();

}  // namespace quarven::calc
