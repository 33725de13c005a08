// The options of quarven-calc in one table: each name, what it takes, whether a row of a
// batch may give it, and its lines of --help. The command line, the columns of a batch, the
// help text and the messages all read it; a new option or a new input is a row here (an
// input also has its row in line_keys.h). Names only: never include anything of screen/ or
// ui/.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace quarven::calc {

enum class OptionKind {
    kTypeWord,  // the line type: the TYPE word of the command line, the column "type" of a batch
    kInput,     // the entry text of an input; the row it goes to follows the line type
    kValue,     // a value that the option reads itself (--metal NAME)
    kSwitch,    // no value (--json)
    kHelp,      // --help or -h, a word of its own
    kVersion,   // --version, answered by main() before the options are read
};

constexpr bool TakesValue(OptionKind kind) {
    return kind == OptionKind::kTypeWord || kind == OptionKind::kInput ||
           kind == OptionKind::kValue;
}

// The parts of --help that list options.
enum class HelpSection { kNone, kInputs, kLength, kOutput };

struct Option {
    std::string_view name;  // without "--"
    OptionKind kind;
    HelpSection section;
    int batch_column;        // place in the list of a batch's columns; 0 when a row cannot give it
    std::string_view usage;  // as --help shows it; '\n' between two forms
};

// In the order of --help.
inline constexpr auto kOptions = std::to_array<Option>({
    {"type", OptionKind::kTypeWord, HelpSection::kNone, 1, "TYPE"},
    {"er", OptionKind::kInput, HelpSection::kInputs, 2, "--er VALUE"},
    {"tand", OptionKind::kInput, HelpSection::kInputs, 3, "--tand VALUE"},
    {"freq", OptionKind::kInput, HelpSection::kInputs, 4, "--freq MHZ"},
    {"zo", OptionKind::kInput, HelpSection::kInputs, 5, "--zo OHM"},
    {"a", OptionKind::kInput, HelpSection::kInputs, 6, "--a MM"},
    {"b", OptionKind::kInput, HelpSection::kInputs, 7, "--b MM"},
    {"t", OptionKind::kInput, HelpSection::kInputs, 8, "--t MM"},
    {"wall", OptionKind::kInput, HelpSection::kInputs, 9, "--wall MM"},
    {"wavelengths", OptionKind::kInput, HelpSection::kInputs, 10, "--wavelengths N"},
    {"w", OptionKind::kInput, HelpSection::kInputs, 17, "--w MM"},
    {"s", OptionKind::kInput, HelpSection::kInputs, 18, "--s MM"},
    {"h", OptionKind::kInput, HelpSection::kInputs, 19, "--h MM"},
    {"zdiff", OptionKind::kInput, HelpSection::kInputs, 20, "--zdiff OHM"},
    {"zcomm", OptionKind::kInput, HelpSection::kInputs, 21, "--zcomm OHM"},
    {"wr", OptionKind::kValue, HelpSection::kInputs, 13, "--wr NUMBER"},
    {"metal", OptionKind::kValue, HelpSection::kInputs, 11, "--metal NAME"},
    {"insulator", OptionKind::kValue, HelpSection::kInputs, 16, "--insulator NAME"},
    {"solve", OptionKind::kValue, HelpSection::kInputs, 12, "--solve a|b|w|s"},
    {"length", OptionKind::kValue, HelpSection::kLength, 14, "--length L"},
    {"degrees", OptionKind::kValue, HelpSection::kLength, 15, "--degrees D"},
    {"json", OptionKind::kSwitch, HelpSection::kOutput, 0, "--json"},
    {"csv", OptionKind::kSwitch, HelpSection::kOutput, 0, "--csv"},
    {"ascii", OptionKind::kSwitch, HelpSection::kOutput, 0, "--ascii"},
    {"sweep", OptionKind::kValue, HelpSection::kOutput, 0,
     "--sweep NAME=START:STOP:STEP\n--sweep NAME=START:STOP:xN"},
    {"plot", OptionKind::kValue, HelpSection::kOutput, 0, "--plot FILE.svg"},
    {"plot-y", OptionKind::kValue, HelpSection::kOutput, 0, "--plot-y KEY[,KEY[,KEY]]"},
    {"batch", OptionKind::kValue, HelpSection::kOutput, 0, "--batch FILE"},
    {"field", OptionKind::kSwitch, HelpSection::kOutput, 0, "--field"},
    {"field-tolerance", OptionKind::kValue, HelpSection::kOutput, 0, "--field-tolerance PERCENT"},
    {"jobs", OptionKind::kValue, HelpSection::kOutput, 0, "--jobs N"},
    {"list-insulators", OptionKind::kSwitch, HelpSection::kOutput, 0, "--list-insulators"},
    {"help", OptionKind::kHelp, HelpSection::kOutput, 0, "--help"},
    {"version", OptionKind::kVersion, HelpSection::kOutput, 0, "--version"},
});

// The description of each option in --help, '\n' between lines. "{metals}", "{default
// metal}" and "{columns}" stand for what the tables hold; a line longer than the help's
// width is wrapped.
struct OptionHelp {
    std::string_view name;
    std::string_view text;
};
inline constexpr auto kOptionHelp = std::to_array<OptionHelp>({
    {"er", "permittivity Er                (types 1-8, pcb lines)"},
    {"tand", "loss tangent                   (types 1-8, pcb lines)"},
    {"freq",
     "test frequency; the guide frequency of the waveguide;\n"
     "suffixes Hz, kHz, MHz, GHz           (--freq 2.4GHz)"},
    {"zo", "Zo of the line: design, a dimension is solved for it"},
    {"a",
     "Dimension A (inner conductor, wire or track width;\n"
     "inside width of the waveguide)"},
    {"b", "Dimension B (outer size, spacing, height; inside height)"},
    {"t",
     "track thickness (stripline, microstrip); also copper\n"
     "weight: 1oz is 35 um, 0.5oz, 2oz    (--t 1oz)"},
    {"wall", "wall thickness                  (waveguide)"},
    {"wavelengths",
     "guide wavelengths of the physical length (waveguide)\n"
     "Lengths take mm, um, mil, in         (--b 62mil)"},
    {"w", "track width, each track of a pair        (pcb lines)"},
    {"s",
     "gap from the track to each ground strip (cpw, gcpw);\n"
     "spacing of the two tracks (coupled types)"},
    {"h",
     "substrate height (cpw, gcpw, coupled-microstrip); the\n"
     "coupled stripline's plane spacing is --b"},
    {"zdiff",
     "differential impedance 2 Zodd of a pair: design, W or\n"
     "S is solved for it (--solve w|s, default w)"},
    {"zcomm",
     "common-mode impedance Zeven / 2, with --zdiff: both W\n"
     "and S are solved"},
    {"wr",
     "standard waveguide size, e.g. 90 for WR 90 (sets A, B\n"
     "and the wall; must carry the guide frequency)"},
    {"metal", "{metals} (case-insensitive; default {default metal})"},
    {"insulator",
     "Er and loss tangent of a material of the insulator\n"
     "table (--list-insulators), taken from the column of\n"
     "1, 100 or 3000 MHz nearest the test frequency (by\n"
     "ratio); where that column has no figure, the nearest\n"
     "one that has. Case-insensitive; a unique prefix of the\n"
     "name or of a word in it will do    (--insulator ptfe)"},
    {"solve",
     "with --zo on types 1-6: the dimension solved; without\n"
     "it, the one not given is solved (A when neither is);\n"
     "w or s on the pcb lines: the track width (default) or\n"
     "the gap solved for --zo or --zdiff"},
    {"length",
     "a line of length L (mm, or a suffix as above): its\n"
     "electrical length in degrees, delay in ps and loss in\n"
     "dB                                   (--length 25mm)"},
    {"degrees",
     "the length that is D degrees long at the test\n"
     "frequency, with its delay and loss   (--degrees 90)\n"
     "The wavelength is Line lambda, on the waveguide the\n"
     "guide wavelength; the waveguide's delay is the group\n"
     "delay, L x guide lambda / (c x free-space lambda)."},
    {"json",
     "every value as the shortest decimal that reads back to\n"
     "the same single, under a key that names the quantity\n"
     "and its unit (loss_db_per_m on every type)"},
    {"csv",
     "one header line of the same keys, one line per\n"
     "calculation"},
    {"ascii", "\"ohm\" and \"u\" instead of the ohm and micro signs"},
    {"sweep",
     "repeat the calculation over one input (NAME as the\n"
     "option without --), linearly or at N log-spaced\n"
     "points; one row per point, a refused point says so\n"
     "                 (--sweep freq=1GHz:10GHz:x11)"},
    {"plot",
     "with --sweep: draw the swept input against Zo (or the\n"
     "dimension that a Zo sweep solves; Zdiff on a pair, W\n"
     "and S of a Zdiff or Zcomm sweep) as an SVG picture"},
    {"plot-y",
     "the results drawn instead, by their JSON keys, each on\n"
     "an axis of its own     (--plot-y zo_ohm,loss_db_per_m)"},
    {"batch",
     "one calculation per line of FILE (- for standard\n"
     "input): CSV with a header of option names, or JSON\n"
     "lines with the same names; one output row each, and a\n"
     "refused row says why       (--batch designs.csv --csv)\n"
     "Columns: {columns}; an empty field or null leaves the input at its default. Options on "
     "the command line apply to every row."},
    {"field",
     "after the usual output, the field solution of the same\n"
     "cross-section (types 1-8 and the pcb lines; a boundary-\n"
     "element solution of the quasi-static field): Zo (Zdiff,\n"
     "Zcomm of a pair), effective Er., C and L per metre (not\n"
     "on the pcb lines) and the conductor loss of smooth\n"
     "metal, each with the formula's difference from it in\n"
     "per cent; a note where they differ by more than 1 % in\n"
     "Zo or 10 % in loss. The microstrip's and coupled\n"
     "microstrip's formula figures compared are their static\n"
     "ones. In design, of the solved dimensions.\n"
     "             (square-coax --a 3 --b 3.2 --field)"},
    {"field-tolerance",
     "with --field: refine until two solutions of about N\n"
     "and 2N panels agree within PERCENT (default 0.1, from\n"
     "0.001 to 10); the JSON and CSV key\n"
     "field_error_estimate_percent gives the estimate"},
    {"jobs",
     "calculations of a sweep or batch run on N threads at\n"
     "once (default: one per core); the rows keep their\n"
     "order. A run of more than about a second shows its\n"
     "progress on standard error when that is a terminal"},
    {"list-insulators", "the table of insulators"},
    {"help", "this text"},
    {"version", "the version"},
});

// The row of an option, or nullptr.
constexpr const Option* FindOption(std::string_view name) {
    for (const Option& option : kOptions) {
        if (option.name == name) return &option;
    }
    return nullptr;
}

// The name of an input of the table, for the tables that refer to it (line_keys.h); no
// constant, and so no build, when the table has no such input.
consteval std::string_view InputOptionName(std::string_view name) {
    for (const Option& option : kOptions) {
        if (option.name == name && option.kind == OptionKind::kInput) return option.name;
    }
    throw "no such input option";
}

// The batch columns are numbered 1, 2, ... without a gap or a repeat.
consteval bool BatchColumnsAreNumberedInTurn() {
    int columns = 0;
    for (const Option& option : kOptions)
        columns += option.batch_column > 0 ? 1 : 0;
    for (int place = 1; place <= columns; ++place) {
        int found = 0;
        for (const Option& option : kOptions)
            found += option.batch_column == place ? 1 : 0;
        if (found != 1) return false;
    }
    return true;
}
static_assert(BatchColumnsAreNumberedInTurn());

// Each option that --help lists has one description, and each description is of such an
// option.
consteval bool EachListedOptionHasOneDescription() {
    for (const Option& option : kOptions) {
        int found = 0;
        for (const OptionHelp& help : kOptionHelp)
            found += help.name == option.name ? 1 : 0;
        if (found != (option.section == HelpSection::kNone ? 0 : 1)) return false;
    }
    for (const OptionHelp& help : kOptionHelp) {
        bool listed = false;
        for (const Option& option : kOptions)
            listed = listed || (option.name == help.name && option.section != HelpSection::kNone);
        if (!listed) return false;
    }
    return true;
}
static_assert(EachListedOptionHasOneDescription());

}  // namespace quarven::calc
