// The field solution of a calculated line beside the formula's figures: the cross-section of
// the line's inputs (field/lines.h), solved, and the differences in per cent. Engine and
// field/ only: never include anything of screen/ or ui/.
#pragma once

#include <string>

#include "engine/recalculate.h"
#include "field/lines.h"
#include "field/solver.h"

namespace quarven::calc {

struct FieldFigures {
    bool solved = false;
    std::string error;  // why the cross-section was refused, with the inputs that give it
    field::FieldSolution solution;
    // The formula's figures of the same line: Zo (for the microstrip its static Zo, the
    // field solution being quasi-static), the effective permittivity and the conductor loss.
    double formula_zo_ohm = 0.0;
    double formula_effective_er = 1.0;
    double formula_conductor_loss_db_per_m = 0.0;
    double conductor_loss_db_per_m = 0.0;  // the field solution's, for the line's metal
    double zo_diff_percent = 0.0;          // (formula / field - 1) * 100
    double effective_er_diff_percent = 0.0;
    double capacitance_diff_percent = 0.0;  // C and L of the formula's Zo and Eeff
    double inductance_diff_percent = 0.0;
    double loss_diff_percent = 0.0;
};

// The cross-section of the line that `engine` holds, in the solver's terms: its shape and its
// dimensions as the screen's inputs give them (types 1 to 8).
field::LineShape FieldShape(LineType type);
field::LineDimensions FieldDimensions(const Engine& engine);

// Solves the line that `engine` holds after a recalculation (types 1 to 8; the waveguide has
// no field solution) to `tolerance_percent`.
FieldFigures SolveField(const Engine& engine, double tolerance_percent);

// Where the formula and the field solution part by more than these, the text output says so.
inline constexpr double kFieldZoNotePercent = 1.0;
inline constexpr double kFieldLossNotePercent = 10.0;

}  // namespace quarven::calc
