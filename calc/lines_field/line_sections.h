// The cross-sections of the coplanar and coupled lines for the field solver, and their field
// solution in the figures of the line models, so that a formula and the field can be set side
// by side. The line models (calc/lines) and the field solver (field/) only.
#pragma once

#include <string>

#include "calc/lines/line_types.h"
#include "field/cross_section.h"
#include "field/solver.h"

namespace quarven::lines {

// How far the finite parts of a cross-section reach, where the models assume them unbounded:
// each coplanar ground strip is this many times the slot's outer edge b = W/2 + S wide (the
// impedance then lies within 0.1 % of that of grounds of any width), and the substrate
// reaches this many heights beyond the outermost metal.
inline constexpr double kGroundWidthPerEdge = 20.0;
inline constexpr double kSubstrateMarginPerHeight = 10.0;

enum class Excitation { kEven, kOdd };

// The cross-section of a line, in mm: the tracks (of thickness t, or zero-thickness strips at
// t = 0) on the substrate's top face, the planes and the substrate. A pair is driven (1, 1)
// for its even mode and (1, -1) for its odd mode; a single line has only the even one.
field::CrossSection LineSection(LineKind kind, const LineInput& in, Excitation excitation);

// The field solution of a line, as a LineResult: each mode's Zo and effective permittivity,
// its conductor loss (Wheeler's rule in the field; not a number at zero thickness) and its
// dielectric loss, with the solver's own error estimate.
struct FieldLine {
    bool ok = false;
    std::string error;
    LineResult line;
    double error_estimate_percent = 0.0;
    bool converged = false;  // every mode's refinement reached the tolerance
};
FieldLine SolveLineField(LineKind kind, const LineInput& in,
                         const field::SolveOptions& options = {});

}  // namespace quarven::lines
