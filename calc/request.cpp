// Reading the command line: options, their combinations per line type, and the points of a
// sweep. The help text is composed from the engine's own default slots.
#include "calc/request.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "calc/line_keys.h"
#include "calc/materials.h"
#include "calc/units.h"
#include "engine/insulators.h"
#include "engine/parameters.h"
#include "engine/waveguide_catalogue.h"

namespace quarven::calc {
namespace {

// A sweep may not grow without bound: each point is a whole calculation.
constexpr int kMaxSweepPoints = 100000;

std::string Folded(std::string_view text) {
    std::string folded;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return folded;
}

// Metal names compare without case, blanks and punctuation: "al1100", "Al 1100", "AL-1100".
std::optional<int> MetalIndexOf(std::string_view name) {
    const std::string wanted = Folded(name);
    if (wanted == "aluminum") return 3;
    for (std::size_t i = 0; i < kMetalTable.size(); ++i) {
        if (Folded(kMetalTable[i].name) == wanted) return static_cast<int>(i);
    }
    return std::nullopt;
}

bool IsInputName(std::string_view name) {
    return name == "er" || name == "tand" || name == "freq" || name == "zo" || name == "a" ||
           name == "b" || name == "t" || name == "wall" || name == "wavelengths";
}

std::optional<LineType> LineTypeOf(std::string_view word) {
    for (const LineType type : kLineTypes) {
        if (kTypeKeys[Index(type)] == word) return type;
    }
    // The menu digits of the front page name the same types.
    if (word.size() == 1 && word[0] >= '1' && word[0] <= '9') return LineTypeAt(word[0] - '1');
    return std::nullopt;
}

std::optional<int> CatalogueIndexOf(std::string_view text) {
    char* end = nullptr;
    const std::string number(text);
    const long wr = std::strtol(number.c_str(), &end, 10);
    if (number.empty() || *end != '\0') return std::nullopt;
    for (int i = 1; i < kUserEntry; ++i) {
        if (kWaveguideCatalogue[static_cast<std::size_t>(i)].wr_number == wr) return i;
    }
    return std::nullopt;
}

std::optional<double> NumberOf(std::string_view text) {
    const std::string number(text);
    char* end = nullptr;
    const double value = std::strtod(number.c_str(), &end);
    if (number.empty() || *end != '\0' || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Nine significant digits give back the same single once converted and rounded.
std::string PointText(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", value);
    return buffer;
}

std::optional<double> Bound(std::string_view text, Quantity quantity, std::string& error) {
    const std::optional<long double> value = NumberWithUnit(text, quantity, error);
    if (!value) return std::nullopt;
    return static_cast<double>(*value);
}

// START:STOP:xN, the form of a logarithmic sweep.
bool IsLogarithmic(std::string_view sweep) {
    const std::size_t colon = sweep.rfind(':');
    return colon != std::string_view::npos && colon + 1 < sweep.size() &&
           (sweep[colon + 1] == 'x' || sweep[colon + 1] == 'X');
}

std::string OptionList(LineType line_type) {
    std::string list;
    for (int row = kFirstRow; row <= LastEditableRow(line_type); ++row) {
        if (!list.empty()) list += ' ';
        list += "--" + std::string(InputKey(line_type, row).name);
    }
    return list;
}

std::string WrList() {
    std::string list;
    for (int i = 1; i < kUserEntry; ++i) {
        if (!list.empty()) list += ' ';
        list += std::to_string(kWaveguideCatalogue[static_cast<std::size_t>(i)].wr_number);
    }
    return list;
}

// START:STOP:STEP (inclusive of STOP within rounding) or START:STOP:xN (N log-spaced points),
// each bound in the swept input's units or with a suffix that fits it.
std::vector<std::string> SweepPoints(std::string_view range, Quantity quantity,
                                     std::string& error) {
    const std::size_t first = range.find(':');
    const std::size_t second = first == std::string_view::npos ? first : range.find(':', first + 1);
    if (second == std::string_view::npos) {
        error = "a sweep range reads START:STOP:STEP or START:STOP:xN";
        return {};
    }
    std::string unit_error;
    const std::optional<double> start = Bound(range.substr(0, first), quantity, unit_error);
    const std::optional<double> stop =
        Bound(range.substr(first + 1, second - first - 1), quantity, unit_error);
    const std::string_view step_text = range.substr(second + 1);
    if (!start || !stop) {
        error = "the start and stop of a sweep must be numbers: " + unit_error;
        return {};
    }
    std::vector<std::string> points;
    if (!step_text.empty() && (step_text[0] == 'x' || step_text[0] == 'X')) {
        const std::optional<double> count = NumberOf(step_text.substr(1));
        if (!count || *count < 2 || *count > kMaxSweepPoints || std::floor(*count) != *count) {
            error =
                "xN needs a whole number of points from 2 to " + std::to_string(kMaxSweepPoints);
            return {};
        }
        if (*start <= 0 || *stop <= 0) {
            error = "a logarithmic sweep needs a positive start and stop";
            return {};
        }
        const int n = static_cast<int>(*count);
        for (int i = 0; i < n; ++i) {
            const double value =
                i == n - 1 ? *stop
                           : *start * std::pow(*stop / *start, static_cast<double>(i) / (n - 1));
            points.push_back(PointText(value));
        }
        return points;
    }
    const std::optional<double> step = Bound(step_text, quantity, unit_error);
    if (!step || *step == 0 || (*stop - *start) * *step < 0) {
        error = "the step of a sweep must be a number, not zero, going from START towards STOP";
        return {};
    }
    // The small allowance keeps STOP when the steps add up to it with a rounding error.
    const double steps = std::floor((*stop - *start) / *step + 1e-9);
    if (steps + 1 > kMaxSweepPoints) {
        error = "a sweep may have at most " + std::to_string(kMaxSweepPoints) + " points";
        return {};
    }
    for (int i = 0; i <= static_cast<int>(steps); ++i)
        points.push_back(PointText(*start + i * *step));
    return points;
}

// The combinations that the line screens cannot make, or that would be meaningless.
std::string CombinationError(const Request& r, bool swept_a, bool swept_b) {
    const LineType type = r.line_type;
    const bool a = EntryAt(r.entries, DimensionARow(type)).has_value() || swept_a;
    const bool b = EntryAt(r.entries, DimensionBRow(type)).has_value() || swept_b;
    const bool design = IsDesign(r);
    if (r.catalogue_index && !IsWaveguide(type)) return "--wr applies to the waveguide only";
    if (r.catalogue_index && (a || b)) return "--wr sets Dimensions A and B; leave out --a and --b";
    if (r.solve_row) {
        if (IsPlanar(type)) {
            return "--solve: the track width is the dimension solved on " +
                   std::string(kTypeKeys[Index(type)]);
        }
        if (IsWaveguide(type)) return "--solve: the waveguide has no design";
        if (!design) return "--solve needs --zo";
        if (*r.solve_row == row::kDimensionA && a)
            return "--solve a: Dimension A is solved, leave out --a";
        if (*r.solve_row == row::kDimensionB && b)
            return "--solve b: Dimension B is solved, leave out --b";
    }
    if (design && IsTemLine(type) && a && b) {
        return "--zo solves one dimension: give --a or --b, not both";
    }
    if (design && IsPlanar(type) && a) {
        return "--zo solves the track width: leave out --a";
    }
    return {};
}

}  // namespace

bool IsDesign(const Request& request) {
    if (IsWaveguide(request.line_type)) return false;
    return EntryAt(request.entries, row::kZo).has_value() ||
           (request.sweep && request.sweep->row == row::kZo);
}

bool IsBatchColumn(std::string_view name) {
    return name == "type" || IsInputName(name) || name == "metal" || name == "solve" ||
           name == "wr" || name == "length" || name == "degrees" || name == "insulator";
}

namespace {

// The command line as written, before it is checked against the line type: each option's
// text, the inputs in order, and the switches.
struct Arguments {
    std::optional<LineType> line_type;
    std::vector<std::pair<std::string, std::string>> inputs;  // name without "--", text
    std::optional<std::string> metal, solve, wr, sweep, length, degrees, insulator, plot, plot_y,
        batch;
    bool json = false;
    bool csv = false;
};

// Sorts the words into Arguments, and the switches that need no line type into the request.
// Returns the first error, or nothing.
std::string ReadWords(const std::vector<std::string>& args, Arguments& a, Request& r) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            r.help = true;
            continue;
        }
        if (arg.rfind("--", 0) != 0) {
            if (!arg.empty() && arg[0] == '-') return "unknown option " + arg;
            if (a.line_type) return "unexpected argument " + arg;
            a.line_type = LineTypeOf(arg);
            if (!a.line_type) return "unknown line type " + arg;
            continue;
        }
        std::string name = arg.substr(2);
        std::optional<std::string> value;
        if (const std::size_t equals = name.find('='); equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
        }
        if (name == "json" || name == "csv" || name == "ascii" || name == "list-insulators") {
            if (value) return "--" + name + " takes no value";
            (name == "json"    ? a.json
             : name == "csv"   ? a.csv
             : name == "ascii" ? r.ascii
                               : r.list_insulators) = true;
            continue;
        }
        std::optional<std::string>* slot = name == "metal"       ? &a.metal
                                           : name == "solve"     ? &a.solve
                                           : name == "wr"        ? &a.wr
                                           : name == "sweep"     ? &a.sweep
                                           : name == "length"    ? &a.length
                                           : name == "degrees"   ? &a.degrees
                                           : name == "insulator" ? &a.insulator
                                           : name == "plot"      ? &a.plot
                                           : name == "plot-y"    ? &a.plot_y
                                           : name == "batch"     ? &a.batch
                                                                 : nullptr;
        const bool known_input = IsInputName(name);
        if (!known_input && !slot) return "unknown option --" + name;
        if (!value) {
            if (i + 1 >= args.size()) return "--" + name + " needs a value";
            value = args[++i];
        }
        if (known_input) {
            a.inputs.emplace_back(name, *value);
            continue;
        }
        if (*slot) return "--" + name + " given twice";
        *slot = *value;
    }
    return {};
}

// The output form and --length or --degrees.
std::string ReadOutput(const Arguments& a, Request& r) {
    if (a.json && a.csv) return "--json and --csv exclude each other";
    r.format = a.json ? OutputFormat::kJson : a.csv ? OutputFormat::kCsv : OutputFormat::kText;
    if (a.length && a.degrees) return "--length and --degrees exclude each other";
    if (!a.length && !a.degrees) return {};
    LengthRequest& l = r.length.emplace();
    l.by_degrees = a.degrees.has_value();
    const std::string& text = a.degrees ? *a.degrees : *a.length;
    std::string error;
    const std::optional<long double> value =
        NumberWithUnit(text, a.degrees ? Quantity::kPlain : Quantity::kLength, error);
    const std::string option = a.degrees ? "--degrees " : "--length ";
    if (!value) return option + error;
    if (*value < 0) return option + text + " is negative";
    l.value = *value;
    return {};
}

// The inputs of the line type, each on its row, and the options that choose from a table:
// the metal, the solved dimension, the standard waveguide size and the insulator.
std::string ReadInputsAndChoices(const Arguments& a, Request& r) {
    const std::string type_name(kTypeKeys[Index(r.line_type)]);
    for (const auto& [name, text] : a.inputs) {
        const int row = InputRow(r.line_type, name);
        if (row == 0) {
            return "--" + name + " is not an input of " + type_name +
                   " (inputs: " + OptionList(r.line_type) + ")";
        }
        if (EntryAt(r.entries, row)) return "--" + name + " given twice";
        EntryAt(r.entries, row) = text;
    }
    if (a.metal) {
        r.metal_index = MetalIndexOf(*a.metal);
        if (!r.metal_index) {
            return "unknown metal " + *a.metal +
                   " (silver, copper, gold, aluminium, al1100, zinc, brass, tin)";
        }
    }
    if (a.solve) {
        if (*a.solve != "a" && *a.solve != "b") return "--solve takes a or b";
        r.solve_row = *a.solve == "a" ? row::kDimensionA : row::kDimensionB;
    }
    if (a.wr) {
        if (!IsWaveguide(r.line_type)) return "--wr applies to the waveguide only";
        r.catalogue_index = CatalogueIndexOf(*a.wr);
        if (!r.catalogue_index) return "no standard waveguide WR " + *a.wr + " (" + WrList() + ")";
    }
    if (a.insulator) {
        if (IsWaveguide(r.line_type)) return "--insulator applies to types 1-8";
        const InsulatorMatch match = FindInsulator(*a.insulator);
        if (!match.error.empty()) return "--insulator " + *a.insulator + ": " + match.error;
        r.insulator_index = match.index;
        if (EntryAt(r.entries, row::kPermittivity) || EntryAt(r.entries, row::kLossTangent))
            return "--insulator sets Er and the loss tangent: leave out --er and --tand";
    }
    return {};
}

// --sweep NAME=START:STOP:STEP into the points of the swept row.
std::string ReadSweep(const std::string& sweep, Request& r) {
    const std::size_t equals = sweep.find('=');
    if (equals == std::string::npos) return "--sweep reads NAME=START:STOP:STEP";
    const std::string name = sweep.substr(0, equals);
    Sweep s;
    s.row = InputRow(r.line_type, name);
    if (s.row == 0) {
        return "--sweep " + name + " is not an input of " +
               std::string(kTypeKeys[Index(r.line_type)]) + " (inputs: " + OptionList(r.line_type) +
               ")";
    }
    if (EntryAt(r.entries, s.row)) return "--" + name + " is both given and swept";
    if (r.insulator_index && s.row <= row::kLossTangent)
        return "--insulator sets " + name + ": it cannot be swept as well";
    const Key& key = InputKey(r.line_type, s.row);
    std::string error;
    s.point_texts = SweepPoints(std::string_view(sweep).substr(equals + 1),
                                QuantityOf(key.name, key.unit), error);
    if (!error.empty()) return "--sweep: " + error;
    s.logarithmic = s.point_texts.size() > 1 && IsLogarithmic(sweep);
    r.sweep = std::move(s);
    return {};
}

// --plot FILE.svg and the curves of --plot-y.
std::string ReadPlot(const Arguments& a, Request& r) {
    if (a.plot_y && !a.plot) return "--plot-y names the curves of --plot";
    if (!a.plot) return {};
    if (!r.sweep) return "--plot draws a sweep: give --sweep as well";
    PlotRequest& p = r.plot.emplace();
    p.file = *a.plot;
    if (p.file.empty()) return "--plot needs a file name";
    if (!a.plot_y) return {};
    std::string_view list = *a.plot_y;
    while (true) {
        const std::size_t comma = list.find(',');
        p.fields.emplace_back(list.substr(0, comma));
        if (p.fields.back().empty()) return "--plot-y reads NAME[,NAME[,NAME]]";
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    if (p.fields.size() > 3) return "--plot-y draws at most three curves";
    return {};
}

}  // namespace

ParsedArguments ParseArguments(const std::vector<std::string>& args) {
    ParsedArguments parsed;
    Request& r = parsed.request;
    auto fail = [&parsed](std::string message) {
        parsed.error = std::move(message);
        return parsed;
    };

    Arguments a;
    if (std::string error = ReadWords(args, a, r); !error.empty()) return fail(error);
    if (r.help || r.list_insulators) return parsed;
    if (std::string error = ReadOutput(a, r); !error.empty()) return fail(error);
    if (a.batch) {
        if (a.sweep) return fail("--batch and --sweep exclude each other");
        if (a.plot || a.plot_y) return fail("--plot draws a sweep, not a batch");
        r.batch = *a.batch;
        // The rows give the line type, and so the inputs that follow it.
        if (!a.line_type) {
            r.type_per_row = true;
            return parsed;
        }
    }
    if (!a.line_type) return fail("no line type given");
    r.line_type = *a.line_type;
    if (std::string error = ReadInputsAndChoices(a, r); !error.empty()) return fail(error);
    if (a.sweep) {
        if (std::string error = ReadSweep(*a.sweep, r); !error.empty()) return fail(error);
    }
    if (std::string error = ReadPlot(a, r); !error.empty()) return fail(error);
    const bool swept_a = r.sweep && r.sweep->row == DimensionARow(r.line_type);
    const bool swept_b = r.sweep && r.sweep->row == DimensionBRow(r.line_type);
    if (std::string error = CombinationError(r, swept_a, swept_b); !error.empty())
        return fail(error);
    return parsed;
}

}  // namespace quarven::calc
