// Reading the command line: options, their combinations per line type, and the points of a
// sweep. The help text is composed from the engine's own default slots.
#include "request.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "insulators.h"
#include "line_keys.h"
#include "materials.h"
#include "parameters.h"
#include "units.h"
#include "waveguide_catalogue.h"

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

std::optional<int> LineTypeOf(std::string_view word) {
    for (std::size_t i = 0; i < kTypeKeys.size(); ++i) {
        if (kTypeKeys[i] == word) return static_cast<int>(i);
    }
    // The menu digits of the front page name the same types.
    if (word.size() == 1 && word[0] >= '1' && word[0] <= '9') return word[0] - '1';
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

std::string OptionList(int line_type) {
    std::string list;
    for (int row = kFirstRow; row <= LastEntryRow(line_type); ++row) {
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
    const int type = r.line_type;
    const bool a = EntryAt(r.entries, type == kWaveguide ? 19 : 22).has_value() || swept_a;
    const bool b = EntryAt(r.entries, type == kWaveguide ? 20 : 23).has_value() || swept_b;
    const bool design = IsDesign(r);
    if (r.catalogue_index && type != kWaveguide) return "--wr applies to the waveguide only";
    if (r.catalogue_index && (a || b)) return "--wr sets Dimensions A and B; leave out --a and --b";
    if (r.solve_row) {
        if (type == kStripline || type == kMicrostrip) {
            return "--solve: the track width is the dimension solved on " +
                   std::string(kTypeKeys[static_cast<std::size_t>(type)]);
        }
        if (type == kWaveguide) return "--solve: the waveguide has no design";
        if (!design) return "--solve needs --zo";
        if (*r.solve_row == 22 && a) return "--solve a: Dimension A is solved, leave out --a";
        if (*r.solve_row == 23 && b) return "--solve b: Dimension B is solved, leave out --b";
    }
    if (design && type <= 5 && a && b) {
        return "--zo solves one dimension: give --a or --b, not both";
    }
    if (design && (type == kStripline || type == kMicrostrip) && a) {
        return "--zo solves the track width: leave out --a";
    }
    return {};
}

}  // namespace

bool IsDesign(const Request& request) {
    if (request.line_type == kWaveguide) return false;
    return EntryAt(request.entries, 21).has_value() || (request.sweep && request.sweep->row == 21);
}

bool IsBatchColumn(std::string_view name) {
    return name == "type" || IsInputName(name) || name == "metal" || name == "solve" ||
           name == "wr" || name == "length" || name == "degrees" || name == "insulator";
}

ParsedArguments ParseArguments(const std::vector<std::string>& args) {
    ParsedArguments parsed;
    Request& r = parsed.request;
    auto fail = [&parsed](std::string message) {
        parsed.error = std::move(message);
        return parsed;
    };

    std::optional<int> line_type;
    std::vector<std::pair<std::string, std::string>> inputs;
    std::optional<std::string> metal, solve, wr, sweep, length, degrees, insulator, plot, plot_y,
        batch;
    bool json = false;
    bool csv = false;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            r.help = true;
            continue;
        }
        if (arg.rfind("--", 0) != 0) {
            if (!arg.empty() && arg[0] == '-') return fail("unknown option " + arg);
            if (line_type) return fail("unexpected argument " + arg);
            line_type = LineTypeOf(arg);
            if (!line_type) return fail("unknown line type " + arg);
            continue;
        }
        std::string name = arg.substr(2);
        std::optional<std::string> value;
        if (const std::size_t equals = name.find('='); equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
        }
        if (name == "json" || name == "csv" || name == "ascii" || name == "list-insulators") {
            if (value) return fail("--" + name + " takes no value");
            (name == "json"    ? json
             : name == "csv"   ? csv
             : name == "ascii" ? r.ascii
                               : r.list_insulators) = true;
            continue;
        }
        std::optional<std::string>* slot = name == "metal"       ? &metal
                                           : name == "solve"     ? &solve
                                           : name == "wr"        ? &wr
                                           : name == "sweep"     ? &sweep
                                           : name == "length"    ? &length
                                           : name == "degrees"   ? &degrees
                                           : name == "insulator" ? &insulator
                                           : name == "plot"      ? &plot
                                           : name == "plot-y"    ? &plot_y
                                           : name == "batch"     ? &batch
                                                                 : nullptr;
        const bool known_input = IsInputName(name);
        if (!known_input && !slot) return fail("unknown option --" + name);
        if (!value) {
            if (i + 1 >= args.size()) return fail("--" + name + " needs a value");
            value = args[++i];
        }
        if (known_input) {
            inputs.emplace_back(name, *value);
            continue;
        }
        if (*slot) return fail("--" + name + " given twice");
        *slot = *value;
    }
    if (r.help || r.list_insulators) return parsed;
    if (json && csv) return fail("--json and --csv exclude each other");
    r.format = json ? OutputFormat::kJson : csv ? OutputFormat::kCsv : OutputFormat::kText;
    if (length && degrees) return fail("--length and --degrees exclude each other");
    if (length || degrees) {
        LengthRequest& l = r.length.emplace();
        l.by_degrees = degrees.has_value();
        std::string error;
        const std::optional<long double> value = NumberWithUnit(
            degrees ? *degrees : *length, degrees ? Quantity::kPlain : Quantity::kLength, error);
        const std::string option = degrees ? "--degrees " : "--length ";
        if (!value) return fail(option + error);
        if (*value < 0) return fail(option + (degrees ? *degrees : *length) + " is negative");
        l.value = *value;
    }
    if (batch) {
        if (sweep) return fail("--batch and --sweep exclude each other");
        if (plot || plot_y) return fail("--plot draws a sweep, not a batch");
        r.batch = *batch;
        // The rows give the line type, and so the inputs that follow it.
        if (!line_type) {
            r.line_type = -1;
            return parsed;
        }
    }
    if (!line_type) return fail("no line type given");
    r.line_type = *line_type;
    const std::string type_name(kTypeKeys[static_cast<std::size_t>(r.line_type)]);

    for (const auto& [name, text] : inputs) {
        const int row = InputRow(r.line_type, name);
        if (row == 0) {
            return fail("--" + name + " is not an input of " + type_name +
                        " (inputs: " + OptionList(r.line_type) + ")");
        }
        if (EntryAt(r.entries, row)) return fail("--" + name + " given twice");
        EntryAt(r.entries, row) = text;
    }
    if (metal) {
        r.metal_index = MetalIndexOf(*metal);
        if (!r.metal_index) {
            return fail("unknown metal " + *metal +
                        " (silver, copper, gold, aluminium, al1100, zinc, brass, tin)");
        }
    }
    if (solve) {
        if (*solve != "a" && *solve != "b") return fail("--solve takes a or b");
        r.solve_row = *solve == "a" ? 22 : 23;
    }
    if (wr) {
        if (r.line_type != kWaveguide) return fail("--wr applies to the waveguide only");
        r.catalogue_index = CatalogueIndexOf(*wr);
        if (!r.catalogue_index)
            return fail("no standard waveguide WR " + *wr + " (" + WrList() + ")");
    }
    if (insulator) {
        if (r.line_type == kWaveguide) return fail("--insulator applies to types 1-8");
        const InsulatorMatch match = FindInsulator(*insulator);
        if (!match.error.empty()) return fail("--insulator " + *insulator + ": " + match.error);
        r.insulator_index = match.index;
        if (EntryAt(r.entries, 18) || EntryAt(r.entries, 19))
            return fail("--insulator sets Er and the loss tangent: leave out --er and --tand");
    }
    bool swept_a = false;
    bool swept_b = false;
    if (sweep) {
        const std::size_t equals = sweep->find('=');
        if (equals == std::string::npos) return fail("--sweep reads NAME=START:STOP:STEP");
        const std::string name = sweep->substr(0, equals);
        Sweep s;
        s.row = InputRow(r.line_type, name);
        if (s.row == 0) {
            return fail("--sweep " + name + " is not an input of " + type_name +
                        " (inputs: " + OptionList(r.line_type) + ")");
        }
        if (EntryAt(r.entries, s.row)) return fail("--" + name + " is both given and swept");
        if (r.insulator_index && s.row <= 19)
            return fail("--insulator sets " + name + ": it cannot be swept as well");
        const Key& key = InputKey(r.line_type, s.row);
        std::string error;
        s.point_texts = SweepPoints(std::string_view(*sweep).substr(equals + 1),
                                    QuantityOf(key.name, key.unit), error);
        if (!error.empty()) return fail("--sweep: " + error);
        s.logarithmic = s.point_texts.size() > 1 && IsLogarithmic(*sweep);
        swept_a = s.row == (r.line_type == kWaveguide ? 19 : 22);
        swept_b = s.row == (r.line_type == kWaveguide ? 20 : 23);
        r.sweep = std::move(s);
    }
    if (plot_y && !plot) return fail("--plot-y names the curves of --plot");
    if (plot) {
        if (!r.sweep) return fail("--plot draws a sweep: give --sweep as well");
        PlotRequest& p = r.plot.emplace();
        p.file = *plot;
        if (p.file.empty()) return fail("--plot needs a file name");
        if (plot_y) {
            std::string_view list = *plot_y;
            while (true) {
                const std::size_t comma = list.find(',');
                p.fields.emplace_back(list.substr(0, comma));
                if (p.fields.back().empty()) return fail("--plot-y reads NAME[,NAME[,NAME]]");
                if (comma == std::string_view::npos) break;
                list.remove_prefix(comma + 1);
            }
            if (p.fields.size() > 3) return fail("--plot-y draws at most three curves");
        }
    }
    if (std::string error = CombinationError(r, swept_a, swept_b); !error.empty())
        return fail(error);
    return parsed;
}

}  // namespace quarven::calc
