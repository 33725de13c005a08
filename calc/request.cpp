// Reading the command line: options, their combinations per line type, and the points of a
// sweep. The help text is composed from the engine's own default slots.
#include "request.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "line_keys.h"
#include "parameters.h"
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

// A default as one would type it: seven significant digits, and small values in fixed point
// (0.000001, not 1e-06).
std::string Plain(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, value < 0.001f ? "%.6f" : "%.7g",
                  static_cast<double>(value));
    return buffer;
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

// START:STOP:STEP (inclusive of STOP within rounding) or START:STOP:xN (N log-spaced points).
std::vector<std::string> SweepPoints(std::string_view range, std::string& error) {
    const std::size_t first = range.find(':');
    const std::size_t second = first == std::string_view::npos ? first : range.find(':', first + 1);
    if (second == std::string_view::npos) {
        error = "a sweep range reads START:STOP:STEP or START:STOP:xN";
        return {};
    }
    const std::optional<double> start = NumberOf(range.substr(0, first));
    const std::optional<double> stop = NumberOf(range.substr(first + 1, second - first - 1));
    const std::string_view step_text = range.substr(second + 1);
    if (!start || !stop) {
        error = "the start and stop of a sweep must be numbers";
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
    const std::optional<double> step = NumberOf(step_text);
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

ParsedArguments ParseArguments(const std::vector<std::string>& args) {
    ParsedArguments parsed;
    Request& r = parsed.request;
    auto fail = [&parsed](std::string message) {
        parsed.error = std::move(message);
        return parsed;
    };

    std::optional<int> line_type;
    std::vector<std::pair<std::string, std::string>> inputs;
    std::optional<std::string> metal, solve, wr, sweep;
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
        if (name == "json" || name == "csv" || name == "ascii") {
            if (value) return fail("--" + name + " takes no value");
            (name == "json" ? json : name == "csv" ? csv : r.ascii) = true;
            continue;
        }
        const bool known_input = name == "er" || name == "tand" || name == "freq" || name == "zo" ||
                                 name == "a" || name == "b" || name == "t" || name == "wall" ||
                                 name == "wavelengths";
        const bool known_other =
            name == "metal" || name == "solve" || name == "wr" || name == "sweep";
        if (!known_input && !known_other) return fail("unknown option --" + name);
        if (!value) {
            if (i + 1 >= args.size()) return fail("--" + name + " needs a value");
            value = args[++i];
        }
        if (known_input) {
            inputs.emplace_back(name, *value);
            continue;
        }
        std::optional<std::string>& slot = name == "metal"   ? metal
                                           : name == "solve" ? solve
                                           : name == "wr"    ? wr
                                                             : sweep;
        if (slot) return fail("--" + name + " given twice");
        slot = *value;
    }
    if (r.help) return parsed;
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
        std::string error;
        s.point_texts = SweepPoints(std::string_view(*sweep).substr(equals + 1), error);
        if (!error.empty()) return fail("--sweep: " + error);
        swept_a = s.row == (r.line_type == kWaveguide ? 19 : 22);
        swept_b = s.row == (r.line_type == kWaveguide ? 20 : 23);
        r.sweep = std::move(s);
    }
    if (json && csv) return fail("--json and --csv exclude each other");
    r.format = json ? OutputFormat::kJson : csv ? OutputFormat::kCsv : OutputFormat::kText;
    if (std::string error = CombinationError(r, swept_a, swept_b); !error.empty())
        return fail(error);
    return parsed;
}

std::string HelpText() {
    std::string text = R"(Usage: quarven-calc TYPE [options]

Calculates one transmission line, or a sweep of one input, with the engine of
the line screens. Each given input is entered on its row as on the screen and
checked against the limits that the screen shows at that moment; an input
outside them is refused (exit status 2, nothing on standard output).

Line types (TYPE, or the menu digit 1-9):
  coax          Coaxial line           stripline     Stripline
  square-coax   Square coaxial         microstrip    Microstrip
  trough        Trough line            waveguide     Rectangular waveguide
  balanced      Balanced line (two parallel wires)
  wire-one      Wire line One (one wire over a ground plane)
  wire-two      Wire line Two (one wire midway between two planes)

Inputs (the screen's units):
  --er VALUE          permittivity Er                      (types 1-8)
  --tand VALUE        loss tangent                         (types 1-8)
  --freq MHZ          test frequency; the guide frequency of the waveguide
  --zo OHM            Zo of the line: design, a dimension is solved for it
  --a MM              Dimension A (inner conductor, wire or track width;
                      inside width of the waveguide)
  --b MM              Dimension B (outer size, spacing, height; inside height)
  --t MM              track thickness                 (stripline, microstrip)
  --wall MM           wall thickness                  (waveguide)
  --wavelengths N     guide wavelengths of the physical length (waveguide)
  --wr NUMBER         standard waveguide size, e.g. 90 for WR 90 (sets A, B
                      and the wall; must carry the guide frequency)
  --metal NAME        silver, copper, gold, aluminium, al1100, zinc, brass,
                      tin (case-insensitive; default copper)
  --solve a|b         with --zo on types 1-6: the dimension solved; without
                      it, the one not given is solved (A when neither is)

Output:
  (default)           the inputs and the Electrical data as the screen shows
                      them; the computed value is marked with *
  --json              every value at full single precision with its unit
  --csv               one header line and one line per calculation
  --ascii             "ohm" and "u" instead of the ohm and micro signs
  --sweep NAME=START:STOP:STEP
  --sweep NAME=START:STOP:xN
                      repeat the calculation over one input (NAME as the
                      option without --), linearly or at N log-spaced
                      points; one row per point, a refused point says so
  --help              this text
  --version           the version

Clamping that the screen does (a thickness raised to 1.5 skin depths, a test
frequency lowered to the cut-off, a dimension held within its limits, a
waveguide size derived for the frequency) is reported in a note.

Defaults:
)";
    for (int type = 0; type < kLineTypeCount; ++type) {
        char line[160];
        std::snprintf(line, sizeof line, "  %-12s",
                      std::string(kTypeKeys[static_cast<std::size_t>(type)]).c_str());
        text += line;
        for (int row = kFirstRow; row <= LastEntryRow(type); ++row) {
            if (row == 21 && type != kWaveguide) continue;  // Zo follows from the dimensions
            // Appended piece by piece: " " + std::string(...) trips GCC 12's -Wrestrict at -O3.
            text += ' ';
            text += InputKey(type, row).name;
            text += ' ';
            text += Plain(kDefaultSlots[static_cast<std::size_t>(ParameterSlot(type, row))]);
        }
        if (type == kWaveguide) text += " (WR 90)";
        text += '\n';
    }
    text += R"(  every type   metal copper

Exit status: 0 done (also when points of a sweep were refused), 1 bad usage,
2 an input refused by its limits.
)";
    return text;
}

}  // namespace quarven::calc
