// Reading the options, from the words of a command line or as name and value pairs: their
// combinations per line type, and the points of a sweep. Which options there are, and what
// each takes, is kOptions.
#include "calc/request.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string_view>

#include "calc/arguments.h"
#include "calc/insulator_lookup.h"
#include "calc/line_keys.h"
#include "calc/lines_command.h"
#include "calc/option_names.h"
#include "calc/typed_names.h"
#include "calc/units.h"
#include "engine/insulators.h"
#include "engine/parameters.h"
#include "engine/waveguide_catalogue.h"

namespace quarven::calc {
namespace {

// A sweep may not grow without bound: each point is a whole calculation.
constexpr int kMaxSweepPoints = 100000;
// --field-tolerance: below 0.001 % the refinement would outgrow its panel budget; above 10 %
// the solution says nothing the formulas do not.
constexpr double kLeastFieldTolerance = 0.001;
constexpr double kGreatestFieldTolerance = 10.0;
// --jobs: more threads than this help no machine and cost memory.
constexpr int kMostJobs = 1024;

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

std::string OptionList(LineType line_type) {
    std::string list;
    for (int row = kFirstRow; row <= LastEditableRow(line_type); ++row) {
        if (!list.empty()) list += ' ';
        list += "--" + std::string(InputKeyOf(line_type, row).name);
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

// The combinations that the line screens cannot make, or that would be meaningless.
std::string CombinationError(const Request& r, bool swept_a, bool swept_b) {
    const LineType type = r.line_type;
    const bool a = EntryAt(r.entries, DimensionARow(type)).has_value() || swept_a;
    const bool b = EntryAt(r.entries, DimensionBRow(type)).has_value() || swept_b;
    const bool design = IsDesign(r);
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

// START:STOP:xN, the form of a logarithmic sweep.
bool IsLogarithmic(std::string_view sweep) {
    const std::size_t colon = sweep.rfind(':');
    return colon != std::string_view::npos && colon + 1 < sweep.size() &&
           (sweep[colon + 1] == 'x' || sweep[colon + 1] == 'X');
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

std::string ReadPlotRequest(const std::optional<std::string>& plot,
                            const std::optional<std::string>& plot_y, bool swept,
                            std::optional<PlotRequest>& request) {
    if (plot_y && !plot) return "--plot-y names the curves of --plot";
    if (!plot) return {};
    if (!swept) return "--plot draws a sweep: give --sweep as well";
    PlotRequest& p = request.emplace();
    p.file = *plot;
    if (p.file.empty()) return "--plot needs a file name";
    // The plot is an SVG picture; a file named otherwise would hold it under a false name.
    std::string suffix = p.file.substr(p.file.size() >= 4 ? p.file.size() - 4 : 0);
    for (char& c : suffix)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (suffix != ".svg") {
        return "--plot draws an SVG picture: name a file ending in .svg, not " + p.file;
    }
    if (!plot_y) return {};
    std::string_view list = *plot_y;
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

std::string ReadFieldTolerance(const std::string& text, double& percent) {
    const std::optional<double> value = NumberOf(text);
    if (!value || !(*value >= kLeastFieldTolerance && *value <= kGreatestFieldTolerance))
        return "--field-tolerance " + text + " is not a number from 0.001 to 10";
    percent = *value;
    return {};
}

std::string ReadJobs(const std::string& text, int& jobs) {
    const std::optional<double> value = NumberOf(text);
    if (!value || *value < 1 || *value > kMostJobs || std::floor(*value) != *value)
        return "--jobs " + text + " is not a whole number from 1 to " + std::to_string(kMostJobs);
    jobs = static_cast<int>(*value);
    return {};
}

bool IsDesign(const Request& request) {
    if (request.board) return IsBoardDesign(*request.board);
    if (IsWaveguide(request.line_type)) return false;
    return EntryAt(request.entries, row::kZo).has_value() ||
           (request.sweep && request.sweep->row == row::kZo);
}

std::string_view ModeName(const Request& request) {
    return IsDesign(request) ? "design" : "analysis";
}

bool IsBatchColumn(std::string_view name) {
    const Option* option = FindOption(name);
    return option != nullptr && option->batch_column > 0;
}

std::vector<std::string_view> BatchColumns() {
    std::vector<std::string_view> columns;
    for (int place = 1;; ++place) {
        const std::size_t before = columns.size();
        for (const Option& option : kOptions) {
            if (option.batch_column == place) columns.push_back(option.name);
        }
        if (columns.size() == before) return columns;
    }
}

namespace {

// Takes one option into Arguments, --help into the request. Returns why it cannot be taken,
// or nothing.
std::string TakeOption(const OptionValue& given, Arguments& a, Request& r) {
    const std::string& name = given.name;
    const Option* option = FindOption(name);
    if (option == nullptr || option->kind == OptionKind::kVersion)
        return "unknown option --" + name;
    const std::size_t index = static_cast<std::size_t>(option - kOptions.data());
    if (option->kind == OptionKind::kHelp) {
        // --help is a word of its own: "--help=..." is no option.
        if (given.value) return "unknown option --" + name;
        r.help = true;
        return {};
    }
    if (option->kind == OptionKind::kSwitch) {
        if (given.value) return "--" + name + " takes no value";
        a.values[index] = "";
        return {};
    }
    if (!given.value) return "--" + name + " needs a value";
    const std::string& value = *given.value;
    switch (option->kind) {
        case OptionKind::kTypeWord:
            if (a.line_type || a.line_kind) return "unexpected argument " + value;
            a.line_type = LineTypeOf(value);
            if (!a.line_type) a.line_kind = LineKindOf(value);
            if (!a.line_type && !a.line_kind) return "unknown line type " + value;
            return {};
        case OptionKind::kInput:
            a.inputs.emplace_back(name, value);
            return {};
        default:
            if (a.values[index]) return "--" + name + " given twice";
            a.values[index] = value;
            return {};
    }
}

// Splits the words of a command line into options and hands each to `take` in turn; the
// TYPE word is the option "type". Returns the first error, the split's or take's.
std::string ReadWords(const std::vector<std::string>& args,
                      const std::function<std::string(const OptionValue&)>& take) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        OptionValue given;
        if (arg == "-h") {
            given.name = "help";
        } else if (arg.rfind("--", 0) != 0) {
            if (!arg.empty() && arg[0] == '-') return "unknown option " + arg;
            given = {"type", arg};
        } else {
            given.name = arg.substr(2);
            if (const std::size_t equals = given.name.find('='); equals != std::string::npos) {
                given.value = given.name.substr(equals + 1);
                given.name.resize(equals);
            }
            const Option* option = FindOption(given.name);
            if (option == nullptr || option->kind == OptionKind::kTypeWord)
                return "unknown option --" + given.name;
            if (TakesValue(option->kind) && !given.value) {
                if (i + 1 >= args.size()) return "--" + given.name + " needs a value";
                given.value = args[++i];
            }
        }
        if (std::string error = take(given); !error.empty()) return error;
    }
    return {};
}

// The output form and --length or --degrees.
std::string ReadOutput(const Arguments& a, Request& r) {
    const bool json = a.Given("json");
    const bool csv = a.Given("csv");
    if (json && csv) return "--json and --csv exclude each other";
    r.format = json ? OutputFormat::kJson : csv ? OutputFormat::kCsv : OutputFormat::kText;
    const std::optional<std::string>& length = a.Value("length");
    const std::optional<std::string>& degrees = a.Value("degrees");
    if (length && degrees) return "--length and --degrees exclude each other";
    if (!length && !degrees) return {};
    LengthRequest& l = r.length.emplace();
    l.by_degrees = degrees.has_value();
    const std::string& text = degrees ? *degrees : *length;
    std::string error;
    const std::optional<long double> value =
        NumberWithUnit(text, degrees ? Quantity::kPlain : Quantity::kLength, error);
    const std::string option = degrees ? "--degrees " : "--length ";
    if (!value) return option + error;
    if (*value < 0) return option + text + " is negative";
    l.value = *value;
    return {};
}

// --field, --field-tolerance and --jobs.
std::string ReadField(const Arguments& a, Request& r) {
    r.field = a.Given("field");
    if (const std::optional<std::string>& tolerance = a.Value("field-tolerance")) {
        if (!r.field) return "--field-tolerance needs --field";
        if (std::string error = ReadFieldTolerance(*tolerance, r.field_tolerance_percent);
            !error.empty())
            return error;
    }
    if (const std::optional<std::string>& jobs = a.Value("jobs")) return ReadJobs(*jobs, r.jobs);
    return {};
}

// The inputs of a screen type, each on its row.
std::string ReadScreenInputs(const Arguments& a, Request& r) {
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
    return {};
}

// The choices of a screen type from its tables: the solved dimension and the standard
// waveguide size.
std::string ReadScreenChoices(const Arguments& a, Request& r) {
    if (const std::optional<std::string>& solve = a.Value("solve")) {
        if (*solve != "a" && *solve != "b") return "--solve takes a or b";
        r.solve_row = *solve == "a" ? row::kDimensionA : row::kDimensionB;
    }
    if (const std::optional<std::string>& wr = a.Value("wr")) {
        if (!IsWaveguide(r.line_type)) return "--wr applies to the waveguide only";
        r.catalogue_index = CatalogueIndexOf(*wr);
        if (!r.catalogue_index) return "no standard waveguide WR " + *wr + " (" + WrList() + ")";
    }
    return {};
}

// The swept input of a screen type: its row and the quantity its bounds are read as.
std::string ReadScreenSweep(const std::string& name, const Arguments& a, Request& r,
                            Quantity& quantity) {
    Sweep& s = *r.sweep;
    s.row = InputRow(r.line_type, name);
    if (s.row == 0) {
        return "--sweep " + name + " is not an input of " +
               std::string(kTypeKeys[Index(r.line_type)]) + " (inputs: " + OptionList(r.line_type) +
               ")";
    }
    if (a.HasInput(name)) return "--" + name + " is both given and swept";
    if (r.insulator_index && s.row <= row::kLossTangent)
        return "--insulator sets " + name + ": it cannot be swept as well";
    const InputKey& key = InputKeyOf(r.line_type, s.row);
    quantity = QuantityOf(key.name, key.unit);
    return {};
}

// The checks of a screen type once everything is read.
std::string CheckScreenLine(const Arguments&, const Request& r) {
    if (r.field && IsWaveguide(r.line_type))
        return "--field applies to types 1-8: the waveguide's figures are exact already";
    const bool swept_a = r.sweep && r.sweep->row == DimensionARow(r.line_type);
    const bool swept_b = r.sweep && r.sweep->row == DimensionBRow(r.line_type);
    return CombinationError(r, swept_a, swept_b);
}

// --metal, for every type.
std::string ReadMetal(const Arguments& a, Request& r) {
    if (const std::optional<std::string>& metal = a.Value("metal")) {
        r.metal_index = MetalIndexOf(*metal);
        if (!r.metal_index) return "unknown metal " + *metal + " (" + MetalNameList() + ")";
    }
    return {};
}

// --insulator, for every type with an insulator: it sets Er and the loss tangent.
std::string ReadInsulator(const Arguments& a, Request& r) {
    const std::optional<std::string>& insulator = a.Value("insulator");
    if (!insulator) return {};
    if (!r.board && IsWaveguide(r.line_type)) return "--insulator applies to types 1-8";
    const InsulatorMatch match = FindInsulator(*insulator);
    if (!match.error.empty()) return "--insulator " + *insulator + ": " + match.error;
    r.insulator_index = match.index;
    if (a.HasInput("er") || a.HasInput("tand"))
        return "--insulator sets Er and the loss tangent: leave out --er and --tand";
    return {};
}

// What a family of line types reads of the options itself: its inputs, its choices, which
// input --sweep NAME steps (with the quantity its bounds read as), and its checks once
// everything is read. Each returns the usage error, or nothing.
struct FamilyReading {
    std::string (*inputs)(const Arguments&, Request&);
    std::string (*choices)(const Arguments&, Request&);
    std::string (*sweep)(const std::string& name, const Arguments&, Request&, Quantity&);
    std::string (*check)(const Arguments&, const Request&);
};
constexpr FamilyReading kScreenReading{ReadScreenInputs, ReadScreenChoices, ReadScreenSweep,
                                       CheckScreenLine};
constexpr FamilyReading kBoardReading{ReadBoardInputs, ReadBoardChoices, ReadBoardSweep,
                                      CheckBoardLine};

// --sweep NAME=START:STOP:STEP into the points of the swept input; the family of the line
// says which input NAME is and how its bounds read.
std::string ReadSweep(const std::string& sweep, const FamilyReading& family, const Arguments& a,
                      Request& r) {
    const std::size_t equals = sweep.find('=');
    if (equals == std::string::npos) return "--sweep reads NAME=START:STOP:STEP";
    const std::string name = sweep.substr(0, equals);
    r.sweep.emplace();
    Quantity quantity = Quantity::kPlain;
    if (std::string error = family.sweep(name, a, r, quantity); !error.empty()) return error;
    std::string error;
    r.sweep->point_texts = SweepPoints(std::string_view(sweep).substr(equals + 1), quantity, error);
    if (!error.empty()) return "--sweep: " + error;
    r.sweep->logarithmic = r.sweep->point_texts.size() > 1 && IsLogarithmic(sweep);
    return {};
}

// Everything after the options were taken: the output form, the batch, the line type's
// inputs and choices, the sweep, the plot and their combinations.
ParsedArguments Check(const Arguments& a, ParsedArguments parsed) {
    Request& r = parsed.request;
    auto fail = [&parsed](std::string message) {
        parsed.error = std::move(message);
        return parsed;
    };
    r.ascii = a.Given("ascii");
    r.list_insulators = a.Given("list-insulators");
    if (r.help || r.list_insulators) return parsed;
    if (std::string error = ReadOutput(a, r); !error.empty()) return fail(error);
    if (std::string error = ReadField(a, r); !error.empty()) return fail(error);
    const std::optional<std::string>& sweep = a.Value("sweep");
    if (const std::optional<std::string>& batch = a.Value("batch")) {
        if (sweep) return fail("--batch and --sweep exclude each other");
        if (a.Given("plot") || a.Given("plot-y")) return fail("--plot draws a sweep, not a batch");
        r.batch = *batch;
        // The rows give the line type, and so the inputs that follow it.
        if (!a.line_type && !a.line_kind) {
            r.type_per_row = true;
            return parsed;
        }
    }
    if (!a.line_type && !a.line_kind) return fail("no line type given");
    if (a.line_kind) {
        r.board.emplace();
        r.board->kind = *a.line_kind;
        r.board->input = DefaultLineInput(*a.line_kind);
    } else {
        r.line_type = *a.line_type;
    }
    // The common options are read once; each family reads its own inputs and choices.
    const FamilyReading& family = r.board ? kBoardReading : kScreenReading;
    for (std::string (*read)(const Arguments&, Request&) :
         {family.inputs, ReadMetal, family.choices, ReadInsulator}) {
        if (std::string error = read(a, r); !error.empty()) return fail(error);
    }
    if (sweep) {
        if (std::string error = ReadSweep(*sweep, family, a, r); !error.empty()) return fail(error);
    }
    if (std::string error =
            ReadPlotRequest(a.Value("plot"), a.Value("plot-y"), r.sweep.has_value(), r.plot);
        !error.empty())
        return fail(error);
    if (std::string error = family.check(a, r); !error.empty()) return fail(error);
    return parsed;
}

}  // namespace

ParsedArguments ParseArguments(const std::vector<std::string>& args) {
    ParsedArguments parsed;
    Arguments a;
    parsed.error = ReadWords(
        args, [&](const OptionValue& given) { return TakeOption(given, a, parsed.request); });
    if (!parsed.error.empty()) return parsed;
    return Check(a, std::move(parsed));
}

ParsedArguments ParseOptions(const std::vector<OptionValue>& options) {
    ParsedArguments parsed;
    Arguments a;
    for (const OptionValue& given : options) {
        parsed.error = TakeOption(given, a, parsed.request);
        if (!parsed.error.empty()) return parsed;
    }
    return Check(a, std::move(parsed));
}

std::vector<OptionValue> OptionsOfArguments(const std::vector<std::string>& args,
                                            std::string& error) {
    std::vector<OptionValue> options;
    error = ReadWords(args, [&options](const OptionValue& given) {
        options.push_back(given);
        return std::string();
    });
    return options;
}

}  // namespace quarven::calc
