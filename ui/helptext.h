// The built-in manual: its 158 stored lines, the section headings, and the composition of
// the 182-line help text that the help viewer shows and the help export writes.
// Standard library and the engine's insulator table only; it must never include screen,
// keyboard or file headers.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/insulators.h"

namespace quarven {

inline constexpr std::size_t kHelpLineLength = 77;  // every composed line, trailing blanks included
inline constexpr std::size_t kHelpStoredLineCount = 158;
inline constexpr std::size_t kHelpTextLineCount = 182;  // stored lines, headings and blank lines
inline constexpr std::size_t kHelpHeadingLength = 15;

namespace help_detail {
// The rows of the insulator table, composed at compile time from kInsulators: the name padded
// to 20 characters, the six figures right-aligned in 8 each, the softening point in 7.
inline constexpr std::size_t kInsulatorNameWidth = 20;
inline constexpr std::size_t kInsulatorValueWidth = 8;
inline constexpr std::size_t kInsulatorSofteningWidth = 7;
inline constexpr std::size_t kInsulatorRowLength =
    kInsulatorNameWidth + 6 * kInsulatorValueWidth + kInsulatorSofteningWidth;
using InsulatorRowText = std::array<char, kInsulatorRowLength>;

constexpr void PutRightAligned(InsulatorRowText& row, std::size_t end, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        row[end - text.size() + i] = text[i];
}

constexpr InsulatorRowText ComposeInsulatorRow(const Insulator& material) {
    InsulatorRowText row{};
    row.fill(' ');
    for (std::size_t i = 0; i < material.name.size(); ++i)
        row[i] = material.name[i];
    std::size_t end = kInsulatorNameWidth;
    for (const auto& group : {material.er, material.loss_tangent}) {
        for (std::string_view value : group) {
            end += kInsulatorValueWidth;
            PutRightAligned(row, end, value);
        }
    }
    PutRightAligned(row, end + kInsulatorSofteningWidth, material.softening_c);
    return row;
}

// A row fits when the name fills at most its 20 characters and every figure leaves at least
// one blank before it, so that the columns stay apart.
constexpr bool InsulatorRowsFit() {
    for (const Insulator& material : kInsulators) {
        if (material.name.empty() || material.name.size() > kInsulatorNameWidth) return false;
        for (const auto& group : {material.er, material.loss_tangent}) {
            for (std::string_view value : group) {
                if (value.empty() || value.size() >= kInsulatorValueWidth) return false;
            }
        }
        if (material.softening_c.empty() || material.softening_c.size() >= kInsulatorSofteningWidth)
            return false;
    }
    return true;
}
static_assert(InsulatorRowsFit(), "an insulator's name or figure is too wide for its column");
static_assert(kInsulatorRowLength <= kHelpLineLength);

inline constexpr std::array<InsulatorRowText, kInsulators.size()> kInsulatorRows = [] {
    std::array<InsulatorRowText, kInsulators.size()> rows{};
    for (std::size_t i = 0; i < kInsulators.size(); ++i)
        rows[i] = ComposeInsulatorRow(kInsulators[i]);
    return rows;
}();

constexpr std::string_view InsulatorRow(std::size_t i) {
    return {kInsulatorRows[i].data(), kInsulatorRows[i].size()};
}
}  // namespace help_detail

// The manual as stored, without headings or blank lines; ComposeHelp pads each line to
// kHelpLineLength. The line counts of the sections are fixed, because the composition and the
// viewer's colouring rest on fixed line numbers; the wording is free.
// clang-format off
inline constexpr std::array<std::string_view, kHelpStoredLineCount> kHelpLines{{
    // 0: title line
    "       Quarven, the transmission line calculator: Information and Help",
    // 1..12: opening notes
    "This program is free software and comes with NO WARRANTY of any kind: use it",
    "and its results at your own risk, and check an important design by",
    "measurement before you build it. It runs on Linux and similar systems, in a",
    "window on a graphical display or in a text terminal of at least 80 x 30.",
    "Everything is done from the keyboard. On the front page only, F9 and F10 step",
    "the background colour up and down and F11 and F12 the colour of the boxes.",
    "The colours are not saved: to set both at start, give two numbers from 0",
    "to 15 on the command line, background first, for example quarven 1 4",
    "(defaults 11 2). F1 shows this text from the front page or a line screen. Up",
    "and Down move it a line, Page Up and Page Down a page, Home and End to the",
    "start and the end, Space a page on (from the last page back to the start), S",
    "or W saves it; every other key, Esc, Enter, F1 and Alt+X included, leaves it.",
    // 13..28: Description
    "Quarven designs and analyses nine kinds of transmission line: coaxial, square",
    "coaxial, trough, balanced (two parallel wires), one wire over a ground plane,",
    "one wire midway between two planes, stripline, microstrip and the rectangular",
    "waveguide. Pick one on the front page by its digit, or with the arrows and",
    "Enter. Each line screen shows a drawing of the cross-section and a box of",
    "inputs. Enter a Zo and the program designs the line (synthesis): it solves a",
    "dimension for that Zo. Enter any other input and it analyses the line,",
    "computing Zo from the dimensions. An orange asterisk marks the value that was",
    "computed. The Electrical data box shows the loss, the wavelength on the line,",
    "capacitance and inductance per metre, the velocity factor and a cut-off: on",
    "coaxial, square coaxial, trough and stripline that of the first higher mode;",
    "on balanced and wire lines not a mode but a guide against radiation, where B",
    "is 0.01 of the free-space wavelength, whatever the Er. Microstrip shows its",
    "dispersion instead. Each line type keeps its own inputs. F5 saves them all in",
    "QUARVEN.CFG, which F7 and the start load. In this help, S or W saves the text",
    "in QUARVEN.DOC. Permittivity (Er) means dielectric constant.",
    // 29..39: Why I wrote it
    "I wrote this program after finding that stripline impedance figures in",
    "published tables and design charts were badly wrong for wide tracks. Most",
    "handy stripline formulas were worked out for a narrow track, much narrower",
    "than the spacing of the ground planes, whose two edges are close enough for",
    "their fields to interact. Used for a wide track, as in low impedance lines,",
    "filters and couplers, they fail: for a track 10 mm wide between planes 3 mm",
    "apart, Er 4.8, one widely copied formula even gives a negative Zo. Formulas",
    "made for wide tracks treat it as a parallel plate capacitor plus two edges",
    "far enough apart to fringe each on its own, and they fail in turn when the",
    "track is narrow. Quarven uses a formula that holds for narrow and wide tracks",
    "alike, so you need not know which kind you have to trust the answer.",
    // 40..52: Entering data
    "Up and Down choose the input; Left, Right, Home and End move the cursor, Home",
    "onto the blank before the number. Typing overwrites from the cursor and keeps",
    "what follows: 1000 typed over 100.0 gives 10000, so blank the rest with Space",
    "or remove it with Delete or Backspace. Insert toggles overwrite (underline",
    "cursor) and insert (block cursor); a comma types a point. Enter, Up or Down",
    "takes the number and recalculates; Esc drops it and exits to the front page.",
    "All typed digits are kept, if not all shown. A number outside its limits is",
    "refused with a beep and Error; the old one stays. F8 switches the beep, shown",
    "on by a note after the prompt (character 35, a number sign in QUARVEN.DOC).",
    "The line under the box shows the input's limits. Some follow other inputs: a",
    "track must be at least 1.5 skin depths thick, and the Zo limits follow the",
    "dimension you entered last. An input pushed out of its limits by another is",
    "set to the limit. Alt+X ends the program, except in this help.",
    // 53..75: Some details
    "In design, stripline and microstrip solve the track width A; the other lines",
    "solve whichever of A and B you did not enter last. Coaxial and balanced lines",
    "use exact formulas with 60 for 59.96 ohms, which makes Zo 0.07 % high. Square",
    "coaxial uses a series in (A/B)^4, the trough the coaxial formula with 1.16775",
    "in the logarithm, the wire lines the thin-wire forms 60 ln(4B/A) and",
    "60 ln(8B/(pi A)), which need A much smaller than B; between planes B is from",
    "the wire's centre to each plane (they are 2B apart). Stripline uses Wheeler's",
    "formula and, once the track thickness t reaches 0.38 B, Cohn's; microstrip",
    "those of Hammerstad and Jensen. Against field solutions: square coaxial",
    "within 1 % from B/A = 5 up, 2 % low near 50 ohms, 5 % low near 28 ohms and up",
    "to 29 % low as A nearly fills the square; trough within 0.5 % from B/A = 2.5",
    "up, 1 % high at 50 ohms; wire over plane 0.3 % at B/A = 3, 2.4 % high at its",
    "lowest Zo; wire between planes 0.6 % from B/A = 1 up, 2 % high at 0.8, 6 % at",
    "its lowest Zo. Stripline, microstrip: see below. Losses assume smooth, clean",
    "conductors and leave out radiation; coaxial loss is then exact. Rough or",
    "braided conductors lose more (braid, by a rough rule of thumb, 1.5 times as",
    "much). Air has an Er of about 1.0006; other insulators are in the table below",
    "(dry, at room temperature; the last column is the softening or melting point,",
    "deg C). F3 and F4 step through eight metals, silver to tin, one for all line",
    "types; a poorer metal has a deeper skin, so a thin track may be raised to 1.5",
    "skin depths. Design and analysis do not undo each other exactly: a design",
    "stops within 0.002 % of the target and about four figures are shown, so the",
    "dimensions as shown can give a slightly different Zo.",
    // 76..96: Waveguides
    "A waveguide works between its cut-off and its next mode, so its size must",
    "suit the frequency. Quarven knows 25 standard sizes, WR 1500 to WR 12",
    "(470 MHz to 90 GHz), and a User size of your own. Enter the guide frequency,",
    "or the inside width A and height B. If the frequency is outside the present",
    "guide's range, a User size is made for it and the Suitable Waveguides menu",
    "opens by itself; W opens it at any time. It lists the sizes that suit: press",
    "a size's letter, or another key to keep yours. A standard size brings its own",
    "wall thickness. Entering A or B makes the guide a User size; if A/B is then",
    "outside 1.8 to 2.5 or the frequency outside the range, the other dimension is",
    "set for A/B = 2.1 and the frequency moved to suit. Dimensions H and E are the",
    "outside width and height: the inside ones plus two walls. Wavelengths, 0",
    "to 2, sets a length in guide wavelengths, shown in mm as Physical length. The",
    "guide is air-filled, its loss all in the walls, set for copper 7 % above",
    "smooth-wall theory, as real walls lose more (WR 90, 10 GHz: 11.6 dB/100 m);",
    "other metals scale it. Cut-off freq. is where A is half a wavelength, Next",
    "mode freq. the lower of where A is a whole one and B half a one. Guide lambda",
    "is the wavelength in the guide. Waveguide Zo is (B/A) times the wave",
    "impedance, one of several definitions: the power-voltage one is twice it",
    "(WR 90, 10 GHz: 443.8 ohms, shown 221.9). dB/mm below Fc is the loss per mm",
    "far below cut-off, as in an attenuator; it depends on A alone. A User size is",
    "offered from 1.2 times its cut-off to 0.95 of its next mode.",
    // 97..100: Trough lines
    "The trough is a round inner conductor in a U-shaped outer of inside width B,",
    "open at the top; its design keeps the centre B/2 above the floor, and Zo is",
    "then 9.3 ohms above a coaxial line of the same A and B, at Er 1. The formula",
    "assumes side walls far above the conductor: walls B high give 0.7 % more.",
    // 101..110: Microstrip line
    "Microstrip has air above the track and the substrate below, so part of the",
    "field runs in air and the line is dispersive: Zo and the effective",
    "permittivity rise with frequency. Effective Er. lies between 1 and Er, sets",
    "the velocity factor and follows Kirschning and Jansen (within 0.3 %). Static",
    "Zo is within 0.1 % of field solutions; Zo at frequency is static Zo times the",
    "root of the permittivity ratio, 0.4 % (50 ohms) to 3 % (wide tracks) low at",
    "10 GHz on 1.5 mm of Er 4.8. So Dispersion, the per cent by which Zo exceeds",
    "its static value, reads low: keep it well under 1 %, or use a thinner board.",
    "The design finds the width for the entered Zo at the test frequency. B is the",
    "height of the substrate; t is at most A (a design that narrows A thins t).",
    // 111..123: Striplines
    "The stripline here is a flat track midway between two ground planes B apart,",
    "with one dielectric filling all the space between them. The track must be",
    "centred; off-centre tracks and mixed dielectrics are not covered. As all the",
    "field runs in one dielectric, the line is not dispersive. Against field",
    "solutions Zo is within 0.3 % for thin tracks and wide thick ones; just below",
    "t = 0.38 B Wheeler's form is about 1 % low, so Zo jumps about 1 % where the",
    "formula changes, and Cohn's form is about 1 % low on narrow thick tracks",
    "(A/(B - t) below 0.35). Skin depth@T.F. is the skin depth of the metal at the",
    "test frequency, the same for every line type. The cut-off is that of the",
    "first higher mode between the planes. The 10 mm wide track of the section on",
    "why I wrote this program, with B 3 mm, t 0.035 mm and Er 4.8, gives",
    "11.17 ohms here, where field solutions and other methods that suit wide",
    "tracks give about 11.2 ohms.",
    // 124..134: Balanced lines
    "The balanced line uses the exact formula Zo = 120 acosh(B/A) / sqrt(Er). The",
    "common form 276 log(2B/A) holds only for widely spaced wires: it is 2 % high",
    "at 200 ohms and 20 % high at 100 ohms. The formula assumes one insulator all",
    "round the wires; for a ribbon with air partly round it, enter an average",
    "permittivity between that of the plastic and 1. Keep B below a hundredth of a",
    "wavelength, or the line radiates; Cut-off freq. shows where B reaches that.",
    "The low loss of open lines comes from their high Zo, and conductor loss is",
    "the greater part up to a few GHz. The loss shown leaves out the proximity",
    "effect: 3 % low at B/A = 4, 13 % at 2, 45 % at 1.2. For the wire over a plane",
    "and between planes it overstates the plane's share: 41 % and 26 % high at the",
    "default sizes.",
    // 135..150: insulator table (title line, column headings, 14 materials).
    // The figures and their sources are in kInsulators (insulators.h); the rows are composed
    // from it.
    "Insulator, dry, at     Permittivity Er at      Loss tangent at  Soft./melting",
    "room temperature        1MHz  100MHz 3000MHz    1MHz  100MHz 3000MHz point, C",
    help_detail::InsulatorRow(0),
    help_detail::InsulatorRow(1),
    help_detail::InsulatorRow(2),
    help_detail::InsulatorRow(3),
    help_detail::InsulatorRow(4),
    help_detail::InsulatorRow(5),
    help_detail::InsulatorRow(6),
    help_detail::InsulatorRow(7),
    help_detail::InsulatorRow(8),
    help_detail::InsulatorRow(9),
    help_detail::InsulatorRow(10),
    help_detail::InsulatorRow(11),
    help_detail::InsulatorRow(12),
    help_detail::InsulatorRow(13),
    // 151..157: Distribution
    "Quarven is free software: you may pass it on and change it under the terms",
    "of the GNU General Public License as published by the Free Software",
    "Foundation, either version 2 of the License or (at your option) any later",
    "version. It is distributed in the hope that it will be useful, but WITHOUT",
    "ANY WARRANTY; without even the implied warranty of MERCHANTABILITY or",
    "FITNESS FOR A PARTICULAR PURPOSE. See the GNU General Public License in",
    "the file LICENSE that comes with the program for the details.",
}};
// clang-format on

// Inserted before the sections, in this order; the last one is the closing stamp.
inline constexpr std::array<std::string_view, 11> kHelpHeadings{{
    "Description    ",
    "Why I wrote it ",
    "Entering data  ",
    "Some details   ",
    "Waveguides     ",
    "Trough lines   ",
    "Microstrip line",
    "Striplines     ",
    "Balanced lines ",
    "Distribution   ",
    "Quarven 1.0    ",
}};

// The stored line that ends each section. After it the composed text gets one blank line and
// the next heading, so every heading has a blank line above it and its section right below.
// After the last stored line the "heading" is the closing stamp.
inline constexpr std::array<std::size_t, kHelpHeadings.size()> kSectionEnds{
    12, 28, 39, 52, 75, 96, 100, 110, 123, 150, 157};
inline constexpr std::size_t kInsulatorTableTitle = 135;  // the stored line of its title

// The title line and the last stored line before the insulator table are followed by a blank
// line without a heading.
constexpr bool FollowedByBlank(std::size_t stored) {
    return stored == 0 || stored + 1 == kInsulatorTableTitle;
}

// The composed line of stored line `stored`: the blank lines and headings above it push it
// down.
constexpr std::size_t ComposedLine(std::size_t stored) {
    std::size_t line = stored;
    for (std::size_t before = 0; before < stored; ++before) {
        if (FollowedByBlank(before)) line += 1;
    }
    for (const std::size_t end : kSectionEnds) {
        if (end < stored) line += 2;
    }
    return line;
}

// The composed line of heading `i`, two below the end of the section before it.
constexpr std::size_t HeadingLine(std::size_t i) {
    const std::size_t end = kSectionEnds[i];
    return ComposedLine(end) + (FollowedByBlank(end) ? 1 : 0) + 2;
}

// Composed lines that the viewer draws in colour: the title line (light green), the eleven
// headings and the title line of the insulator table (orange), in order.
inline constexpr std::array<int, kHelpHeadings.size() + 2> kHighlightLines = [] {
    std::array<int, kHelpHeadings.size() + 2> lines{};
    for (std::size_t i = 0; i < kHelpHeadings.size(); ++i)
        lines[i] = static_cast<int>(HeadingLine(i));
    lines[kHelpHeadings.size()] = static_cast<int>(ComposedLine(0));
    lines[kHelpHeadings.size() + 1] = static_cast<int>(ComposedLine(kInsulatorTableTitle));
    // In order (an insertion sort: std::sort is not constexpr in every standard library here).
    for (std::size_t i = 1; i < lines.size(); ++i) {
        for (std::size_t j = i; j > 0 && lines[j - 1] > lines[j]; --j) {
            const int t = lines[j];
            lines[j] = lines[j - 1];
            lines[j - 1] = t;
        }
    }
    return lines;
}();
static_assert(kHighlightLines ==
              std::array<int, 13>{0, 15, 33, 46, 61, 86, 109, 115, 127, 142, 155, 172, 181});

// The composed help: kHelpTextLineCount lines of exactly kHelpLineLength characters.
struct HelpText {
    std::array<std::string, kHelpTextLineCount> lines;
};

// Fills `help` from kHelpLines and kHelpHeadings: a blank line after the title line and before
// the insulator table, and before each section a blank line and its heading.
void ComposeHelp(HelpText& help);

namespace help_detail {
constexpr bool IsPrintableAscii(std::string_view text) {
    for (char c : text) {
        if (c < 32 || c > 126) return false;
    }
    return true;
}
constexpr bool StoredLinesFit() {
    for (std::string_view line : kHelpLines) {
        if (line.size() > kHelpLineLength || !IsPrintableAscii(line)) return false;
    }
    return true;
}
constexpr bool HeadingsFit() {
    for (std::string_view heading : kHelpHeadings) {
        if (heading.size() != kHelpHeadingLength || !IsPrintableAscii(heading)) return false;
    }
    return true;
}
}  // namespace help_detail

static_assert(help_detail::StoredLinesFit(), "a stored help line is too long or not printable");
static_assert(help_detail::HeadingsFit(), "a help heading is not 15 printable characters");

}  // namespace quarven
