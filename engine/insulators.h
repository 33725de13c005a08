// Common insulating materials: permittivity and loss tangent at three frequencies and the
// softening or melting point, as the help text's table prints them and as the calculator can
// offer them. Standard library only.
#pragma once

#include <array>
#include <string_view>

namespace quarven {

// One insulating material as the help text's table prints it: every figure as its text, "...."
// where no published figure could be vouched for.
struct Insulator {
    std::string_view name;                         // as printed, up to 20 characters
    std::array<std::string_view, 3> er;            // permittivity at 1 MHz, 100 MHz, 3000 MHz
    std::array<std::string_view, 3> loss_tangent;  // loss tangent at the same frequencies
    std::string_view softening_c;                  // softening or melting point, deg C
};

inline constexpr std::array<float, 3> kInsulatorFreqsMhz{1.0f, 100.0f, 3000.0f};

// Figures for dry material at room temperature. Permittivity and loss tangent as published in
// the tables of A. R. von Hippel (ed.), "Dielectric Materials and Applications", MIT Press,
// 1954, and in the insulating-materials table of ITT "Reference Data for Radio Engineers",
// rounded to the digits shown; a value given there as "less than" is written as its bound.
// Some tables print the loss factor Er * tan(delta) in place of the loss tangent: their 0.039
// for nylon 66 and 0.0126 for acrylic (Lucite HM-119) at 3 GHz are that product, and divided by
// Er 3.03 and 2.57 they give the loss tangents 0.013 and 0.0049 shown here. Silicone rubbers
// vary widely with their filler, from about Er 3.2 upwards; the row gives the 1 MHz figures of
// a general table of plastics. The circuit-board laminate rows are typical figures from
// makers' data sheets. The last figure is the melting point for PTFE, nylon 66 and
// polyethylene, the softening point or glass transition for the others.
// clang-format off
inline constexpr std::array<Insulator, 14> kInsulators{{
    {"PTFE",                {"2.10", "2.10", "2.10"}, {"0.0002",  "0.0002", "0.00015"}, "327"},
    {"Polyethylene",        {"2.25", "2.25", "2.25"}, {"0.0002",  "0.0002", "0.00031"}, "110"},
    {"Polystyrene",         {"2.56", "2.55", "2.55"}, {"0.00007", "0.0001", "0.00033"}, "100"},
    {"Polypropylene",       {"2.25", "....", "2.25"}, {"0.0003",  "....",   "...."},    "150"},
    {"PVC, rigid",          {"3.00", "....", "2.85"}, {"0.016",   "....",   "0.0055"},  "80"},
    {"Nylon 66",            {"3.33", "....", "3.03"}, {"0.021",   "....",   "0.013"},   "250"},
    {"Acrylic (PMMA)",      {"2.63", "2.58", "2.57"}, {"0.014",   "....",   "0.0049"},  "100"},
    {"Glass epoxy FR-4",    {"4.70", "....", "4.40"}, {"0.018",   "....",   "0.020"},   "130"},
    {"PTFE/glass laminate", {"2.50", "2.50", "2.50"}, {"....",    "....",   "0.0015"},  "327"},
    {"Epoxy casting resin", {"3.60", "....", "...."}, {"0.019",   "....",   "...."},    "...."},
    {"Phenolic paper",      {"4.50", "....", "...."}, {"0.035",   "....",   "...."},    "...."},
    {"Polystyrene foam",    {"1.03", "1.03", "1.03"}, {"0.0002",  "0.0002", "0.0001"},  "80"},
    {"Polyethylene foam",   {"1.50", "1.50", "1.50"}, {"....",    "....",   "...."},    "100"},
    {"Silicone rubber",     {"3.60", "....", "...."}, {"0.007",   "....",   "...."},    "...."},
}};
// clang-format on

}  // namespace quarven
