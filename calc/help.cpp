// The text of --help: the options from kOptions, the lists and defaults from the engine's
// tables, around the fixed prose.
#include "calc/help.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "calc/calculation.h"
#include "calc/line_keys.h"
#include "calc/lines_command.h"
#include "calc/option_names.h"
#include "calc/request.h"
#include "calc/typed_names.h"
#include "engine/parameters.h"
#include "engine/waveguide_catalogue.h"

namespace quarven::calc {
namespace {

// The widest line of the text, and the column where the description of an option starts.
constexpr std::size_t kHelpWidth = 78;
constexpr std::size_t kDescriptionColumn = 22;

struct SectionText {
    HelpSection section;
    std::string_view heading;
    std::string_view lead_usage;  // a line before the options of the section
    std::string_view lead_help;
};
inline constexpr std::array<SectionText, 3> kSections{{
    {HelpSection::kInputs,
     "Inputs (a plain number is in the screen's unit; a suffix may name another):", "", ""},
    {HelpSection::kLength, "Electrical length (on every type, also in sweeps and batches):", "",
     ""},
    {HelpSection::kOutput, "Output:", "(default)",
     "the inputs and the Electrical data as the screen shows\n"
     "them; the computed value is marked with *"},
}};

// A default as one would type it: seven significant digits, and small values in fixed point
// (0.000001, not 1e-06).
std::string Plain(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, value < 0.001f ? "%.6f" : "%.7g",
                  static_cast<double>(value));
    return buffer;
}

std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    while (true) {
        const std::size_t end = text.find('\n');
        lines.emplace_back(text.substr(0, end));
        if (end == std::string_view::npos) return lines;
        text.remove_prefix(end + 1);
    }
}

void Replace(std::string& text, std::string_view placeholder, std::string_view by) {
    if (const std::size_t at = text.find(placeholder); at != std::string::npos)
        text.replace(at, placeholder.size(), by);
}

std::string Joined(const std::vector<std::string_view>& words) {
    std::string joined;
    for (const std::string_view word : words) {
        if (!joined.empty()) joined += ' ';
        joined += word;
    }
    return joined;
}

std::string_view HelpOf(const Option& option) {
    for (const OptionHelp& help : kOptionHelp) {
        if (help.name == option.name) return help.text;
    }
    return {};
}

// The description of an option: its lines with the lists put in, and a line too long for
// the width broken between words.
std::vector<std::string> Description(std::string_view help) {
    std::vector<std::string> lines;
    for (std::string line : Lines(help)) {
        Replace(line, "{metals}", MetalNameList());
        Replace(line, "{default metal}", DefaultMetalName());
        Replace(line, "{columns}", Joined(BatchColumns()));
        const std::size_t width = kHelpWidth - kDescriptionColumn;
        while (line.size() > width) {
            const std::size_t blank = line.rfind(' ', width);
            if (blank == std::string::npos || blank == 0) break;
            lines.push_back(line.substr(0, blank));
            line.erase(0, blank + 1);
        }
        lines.push_back(line);
    }
    return lines;
}

// "  --er VALUE          permittivity Er": a usage that leaves room for two blanks shares
// its line with the description; a longer one, or one of two forms, stands alone.
std::string OptionText(std::string_view usage, std::string_view help) {
    const std::vector<std::string> forms = Lines(usage);
    const std::vector<std::string> description = Description(help);
    std::string text;
    std::size_t next = 0;
    for (const std::string& form : forms) {
        std::string line = "  " + form;
        if (forms.size() == 1 && line.size() + 2 <= kDescriptionColumn) {
            line.resize(kDescriptionColumn, ' ');
            line += description[next++];
        }
        text += line + '\n';
    }
    for (; next < description.size(); ++next)
        text += std::string(kDescriptionColumn, ' ') + description[next] + '\n';
    return text;
}

std::string OptionSections() {
    std::string text;
    for (const SectionText& section : kSections) {
        text += std::string(section.heading) + '\n';
        if (!section.lead_usage.empty()) text += OptionText(section.lead_usage, section.lead_help);
        for (const Option& option : kOptions) {
            if (option.section == section.section) text += OptionText(option.usage, HelpOf(option));
        }
        text += '\n';
    }
    return text;
}

}  // namespace

std::string HelpText() {
    std::string text = R"(Usage: quarven-calc TYPE [options]
       quarven-calc TYPE [options] --sweep NAME=START:STOP:STEP [--plot FILE.svg]
       quarven-calc [TYPE] [options] --batch FILE|-
       quarven-calc --list-insulators | --help | --version

Calculates one transmission line, a sweep of one input, or a batch of lines,
with the engine of the line screens. Each given input is entered on its row as
on the screen and checked against the limits that the screen shows at that
moment; an input outside them is refused (exit status 2, nothing on standard
output).

Line types (TYPE, or the menu digit 1-9):
  coax          Coaxial line           stripline     Stripline
  square-coax   Square coaxial         microstrip    Microstrip
  trough        Trough line            waveguide     Rectangular waveguide
  balanced      Balanced line (two parallel wires)
  wire-one      Wire line One (one wire over a ground plane)
  wire-two      Wire line Two (one wire midway between two planes)

PCB lines, without a line screen (their inputs --w --s --h or --b --t --er
--tand --freq; --zo, or --zdiff and --zcomm, solve W or S):
  cpw                 Coplanar waveguide (grounds beside the track, none below)
  gcpw                Grounded coplanar waveguide (and a plane below)
  coupled-microstrip  Coupled microstrip: a differential pair on a substrate
  coupled-stripline   Coupled stripline: a pair midway between two planes

)";
    text += OptionSections();
    text += "Clamping that the screen does (a thickness raised to " + SkinDepthsOfThinnestTrack() +
            " skin depths, a test\n";
    text += R"(frequency lowered to the cut-off, a dimension held within its limits, a
waveguide size derived for the frequency) is reported in a note.

Examples:
  quarven-calc microstrip --er 4.5 --b 62mil --t 1oz --zo 50 --freq 2.4GHz
  quarven-calc coax --insulator polyethylene --b 7.24 --zo 50 --degrees 90
  quarven-calc stripline --sweep freq=10:10000:x7 --plot loss.svg \
      --plot-y loss_db_per_m
  printf 'er,b,zo\n4.5,1.6,50\n3.66,0.508,50\n' | \
      quarven-calc microstrip --batch - --csv

Defaults:
)";
    for (const LineType type : kLineTypes) {
        char line[160];
        std::snprintf(line, sizeof line, "  %-12s", std::string(kTypeKeys[Index(type)]).c_str());
        text += line;
        for (int row = kFirstRow; row <= LastEditableRow(type); ++row) {
            if (row == row::kZo && !IsWaveguide(type)) continue;  // Zo follows from the dimensions
            text += ' ';
            text += InputKeyOf(type, row).name;
            text += ' ';
            text += Plain(kDefaultSlots[static_cast<std::size_t>(ParameterSlot(type, row))]);
        }
        if (IsWaveguide(type)) {
            const auto size = static_cast<std::size_t>(kDefaultSlots[kCatalogueSlot]);
            text += " (WR " + std::to_string(kWaveguideCatalogue[size].wr_number) + ")";
        }
        text += '\n';
    }
    for (int i = 0; i < lines::kLineKindCount; ++i) {
        const auto kind = static_cast<lines::LineKind>(i);
        const lines::LineInput d = DefaultLineInput(kind);
        std::string name(lines::LineKindName(kind));
        // The values start in the column of the other types', or on a line of their own.
        name.resize(std::max<std::size_t>(name.size(), 12), ' ');
        text += "  " + name;
        if (name.size() > 12) text += '\n' + std::string(14, ' ');
        for (const lines::Field field :
             {lines::Field::kEr, lines::Field::kTand, lines::Field::kFreq, lines::Field::kW,
              lines::Field::kS, lines::Field::kH, lines::Field::kT}) {
            text += ' ' + std::string(lines::NameOf(kind, field).name) + ' ' +
                    Plain(lines::ValueOf(d, field));
        }
        text += '\n';
    }
    text += "  every type   metal " + DefaultMetalName() + R"(

Exit status: 0 done, 1 bad usage (or a --batch file that cannot be read, a
--plot file that cannot be written), 2 an input refused by its limits: also
when any point of a sweep or any row of a batch was refused.
)";
    return text;
}

}  // namespace quarven::calc
