// The text of --help, composed around the engine's own default slots.
#include <cstdio>
#include <string>

#include "calc/line_keys.h"
#include "calc/request.h"
#include "engine/parameters.h"

namespace quarven::calc {
namespace {

// A default as one would type it: seven significant digits, and small values in fixed point
// (0.000001, not 1e-06).
std::string Plain(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, value < 0.001f ? "%.6f" : "%.7g",
                  static_cast<double>(value));
    return buffer;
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

Inputs (a plain number is in the screen's unit; a suffix may name another):
  --er VALUE          permittivity Er                      (types 1-8)
  --tand VALUE        loss tangent                         (types 1-8)
  --freq MHZ          test frequency; the guide frequency of the waveguide;
                      suffixes Hz, kHz, MHz, GHz           (--freq 2.4GHz)
  --zo OHM            Zo of the line: design, a dimension is solved for it
  --a MM              Dimension A (inner conductor, wire or track width;
                      inside width of the waveguide)
  --b MM              Dimension B (outer size, spacing, height; inside height)
  --t MM              track thickness (stripline, microstrip); also copper
                      weight: 1oz is 35 um, 0.5oz, 2oz    (--t 1oz)
  --wall MM           wall thickness                  (waveguide)
  --wavelengths N     guide wavelengths of the physical length (waveguide)
                      Lengths take mm, um, mil, in         (--b 62mil)
  --wr NUMBER         standard waveguide size, e.g. 90 for WR 90 (sets A, B
                      and the wall; must carry the guide frequency)
  --metal NAME        silver, copper, gold, aluminium, al1100, zinc, brass,
                      tin (case-insensitive; default copper)
  --insulator NAME    Er and loss tangent of a material of the insulator
                      table (--list-insulators), taken from the column of
                      1, 100 or 3000 MHz nearest the test frequency (by
                      ratio); where that column has no figure, the nearest
                      one that has. Case-insensitive; a unique prefix of the
                      name or of a word in it will do    (--insulator ptfe)
  --solve a|b         with --zo on types 1-6: the dimension solved; without
                      it, the one not given is solved (A when neither is)

Electrical length (on every type, also in sweeps and batches):
  --length L          a line of length L (mm, or a suffix as above): its
                      electrical length in degrees, delay in ps and loss in
                      dB                                   (--length 25mm)
  --degrees D         the length that is D degrees long at the test
                      frequency, with its delay and loss   (--degrees 90)
                      The wavelength is Line lambda, on the waveguide the
                      guide wavelength; the waveguide's delay is the group
                      delay, L x guide lambda / (c x free-space lambda).

Output:
  (default)           the inputs and the Electrical data as the screen shows
                      them; the computed value is marked with *
  --json              every value as the shortest decimal that reads back to
                      the same single, under a key that names the quantity
                      and its unit (loss_db_per_m on every type)
  --csv               one header line of the same keys, one line per
                      calculation
  --ascii             "ohm" and "u" instead of the ohm and micro signs
  --sweep NAME=START:STOP:STEP
  --sweep NAME=START:STOP:xN
                      repeat the calculation over one input (NAME as the
                      option without --), linearly or at N log-spaced
                      points; one row per point, a refused point says so
                                       (--sweep freq=1GHz:10GHz:x11)
  --plot FILE.svg     with --sweep: draw the swept input against Zo (or the
                      dimension that a Zo sweep solves) as an SVG picture
  --plot-y KEY[,KEY[,KEY]]
                      the results drawn instead, by their JSON keys, each on
                      an axis of its own     (--plot-y zo_ohm,loss_db_per_m)
  --batch FILE        one calculation per line of FILE (- for standard
                      input): CSV with a header of option names, or JSON
                      lines with the same names; one output row each, and a
                      refused row says why       (--batch designs.csv --csv)
                      Columns: type er tand freq zo a b t wall wavelengths
                      metal solve wr length degrees insulator; an empty field
                      or null leaves the input at its default. Options on the
                      command line apply to every row.
  --list-insulators   the table of insulators
  --help              this text
  --version           the version

Clamping that the screen does (a thickness raised to 1.5 skin depths, a test
frequency lowered to the cut-off, a dimension held within its limits, a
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
            text += InputKey(type, row).name;
            text += ' ';
            text += Plain(kDefaultSlots[static_cast<std::size_t>(ParameterSlot(type, row))]);
        }
        if (IsWaveguide(type)) text += " (WR 90)";
        text += '\n';
    }
    text += R"(  every type   metal copper

Exit status: 0 done, 1 bad usage (or a --batch file that cannot be read, a
--plot file that cannot be written), 2 an input refused by its limits: also
when any point of a sweep or any row of a batch was refused.
)";
    return text;
}

}  // namespace quarven::calc
